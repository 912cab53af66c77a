// The PC's character shapes, loaded at run time from a font the system has
// installed: 256 glyphs of code page 437, 8 dots wide, one byte a scan line
// (bit 7 the leftmost dot). No font is built into the library.
//
// Fonts are read from PSF files (versions 1 and 2, with or without a
// Unicode table, gzipped or not) and from GNU Unifont's .hex format. A font
// with a Unicode table is looked up by the code point each PC character
// stands for; a PSF without one is taken to be in the PC's own order.
//
// The search order, each later file filling only the glyphs the earlier
// ones lack (all of one height):
//   1. FIELDBOX_FONT, one file or several separated by ':'. When it is set,
//      only its files are read, and a file that cannot be read is an error.
//   2. /usr/share/consolefonts/Uni2-VGA16.psf.gz, the VGA's own 8x16 face,
//      from Debian's console-setup-linux (it lacks the symbols of the
//      control codes, 01h to 1Fh).
//   3. /usr/share/unifont/unifont.hex, from Debian's unifont, which has
//      every one of the 256.
#ifndef FIELDBOX_WINDOW_FONT_HPP
#define FIELDBOX_WINDOW_FONT_HPP

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace fieldbox::window {

inline constexpr std::size_t kGlyphCount = 256;
inline constexpr std::uint8_t kMaxGlyphHeight = 32;
inline constexpr const char* kFontVariable = "FIELDBOX_FONT";

struct Font {
  std::uint8_t height = 0;  // scan lines of every glyph; 0 while nothing is loaded
  // Glyph c's scan line y is at c * kMaxGlyphHeight + y.
  std::array<std::uint8_t, kGlyphCount * kMaxGlyphHeight> lines{};
  std::array<bool, kGlyphCount> present{};
  std::vector<std::string> files;  // the files the glyphs came from, in order

  const std::uint8_t* glyph(std::uint8_t character) const { return &lines[character * std::size_t{kMaxGlyphHeight}]; }
  std::size_t missing() const;
};

// Fills the glyphs font still lacks from one font file's bytes. The first
// file decides the height; a file of another height, or of glyphs that are
// not 8 dots wide, is refused. False, with the reason in error, when the
// bytes are no font this reads.
bool addFontData(Font& font, std::span<const std::uint8_t> bytes, std::string& error);
// The same from a file, gunzipped when it is compressed.
bool addFontFile(Font& font, const std::string& path, std::string& error);

struct FontSearch {
  std::string override;  // the value of FIELDBOX_FONT; empty when unset
  std::vector<std::string> paths;
};
// The search order above, with the variable as the environment has it.
FontSearch defaultFontSearch();

// Loads the font by the search order. False, with a message that names the
// packages to install, when no file is found or none gives any glyph.
bool loadFont(const FontSearch& search, Font& font, std::string& error);

// The font of the default search, loaded once for the process; null (with
// the reason in error) when there is none.
const Font* systemFont(std::string& error);

}  // namespace fieldbox::window

#endif  // FIELDBOX_WINDOW_FONT_HPP
