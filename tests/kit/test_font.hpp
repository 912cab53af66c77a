// A font made up for the tests: every glyph and every line of it differ,
// so a pixel tells which glyph and line it came from.
#ifndef FIELDBOX_TESTS_KIT_TEST_FONT_HPP
#define FIELDBOX_TESTS_KIT_TEST_FONT_HPP

#include <cstdint>

#include "fieldbox/kit/font.hpp"

namespace fieldbox::kit::test {

inline std::uint8_t testGlyphLine(std::uint8_t character, int line) {
  return static_cast<std::uint8_t>((character + line * 37) & 0xFF);
}

inline Font testFont(std::uint8_t height = 16) {
  Font font;
  font.height = height;
  for (int c = 0; c < 256; ++c) {
    for (int y = 0; y < height; ++y) {
      font.lines[static_cast<std::size_t>(c) * kMaxGlyphHeight + static_cast<std::size_t>(y)] =
          testGlyphLine(static_cast<std::uint8_t>(c), y);
    }
    font.present[static_cast<std::size_t>(c)] = true;
  }
  return font;
}

}  // namespace fieldbox::kit::test

#endif  // FIELDBOX_TESTS_KIT_TEST_FONT_HPP
