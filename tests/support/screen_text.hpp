// The emulated screen read back as rows of text, so that a failing screen
// test shows the screen: the test kit's rows, with every character that is
// not printable ASCII written as '.'.
#ifndef FIELDBOX_TESTS_SUPPORT_SCREEN_TEXT_HPP
#define FIELDBOX_TESTS_SUPPORT_SCREEN_TEXT_HPP

#include <cstdint>
#include <string>
#include <vector>

#include "fieldbox/emulated/video.hpp"
#include "fieldbox/testing/page.hpp"

namespace fieldbox::test {

// A rectangle of a page, as the kit's (top, left, height, width; 0 for the
// rest): a type of this namespace, so that the calls below are not the
// kit's own, which write the PC's glyphs.
struct ScreenArea {
  std::uint8_t top = 0;
  std::uint8_t left = 0;
  std::uint8_t height = 0;
  std::uint8_t width = 0;
  operator fieldbox::testing::ScreenArea() const { return {top, left, height, width}; }  // NOLINT
};

inline std::vector<std::string> screenRows(const Video& video, ScreenArea area = {}) {
  return fieldbox::testing::screenRows(video, area, fieldbox::testing::Glyphs::ascii);
}
inline std::vector<std::string> pageRows(const Video& video, std::uint8_t page, ScreenArea area = {}) {
  return fieldbox::testing::pageRows(video, page, area, fieldbox::testing::Glyphs::ascii);
}

// The attributes of each row, two hexadecimal digits a cell.
inline std::vector<std::string> attributeRows(const Video& video, ScreenArea area = {}) {
  return fieldbox::testing::attributeRows(video, area);
}

// The rows joined by newlines, with a newline before the first, for
// EXPECT_EQ messages that line up.
std::string joinRows(const std::vector<std::string>& rows);
inline std::string screenText(const Video& video, ScreenArea area = {}) { return joinRows(screenRows(video, area)); }

}  // namespace fieldbox::test

#endif  // FIELDBOX_TESTS_SUPPORT_SCREEN_TEXT_HPP
