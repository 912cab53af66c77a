// Feeds arbitrary bytes to the font reader as a font file's content, once
// into an empty font and once into a font the first pass filled. Checked
// on the way: the reader never reads past the bytes (the sanitizers), a
// font it fills has a height the glyph slots can hold, and a refusal
// leaves the glyphs as they were.
#include "fieldbox/kit/font.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using fieldbox::kit::Font;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  Font font;
  std::string error;
  const bool read = fieldbox::kit::addFontData(font, bytes, error);
  if (font.height > fieldbox::kit::kMaxGlyphHeight) std::abort();
  if (!read && font.missing() != fieldbox::kit::kGlyphCount) std::abort();
  const Font before = font;
  if (!fieldbox::kit::addFontData(font, bytes, error) && font.lines != before.lines) std::abort();
  return 0;
}
