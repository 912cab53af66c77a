/// \file
/// The PC's character shapes, loaded at run time from a font the system has
/// installed: 256 glyphs of code page 437, 8 dots wide, one byte a scan line
/// (bit 7 the leftmost dot). No font is built into the library.
///
/// Fonts are read from PSF files (versions 1 and 2, with or without a
/// Unicode table, gzipped or not) and from GNU Unifont's .hex format. A font
/// with a Unicode table is looked up by the code point each PC character
/// stands for; a PSF without one is taken to be in the PC's own order.
///
/// The search order, each later file filling only the glyphs the earlier
/// ones lack or have only folded (below), all of one height:
///   1. FIELDBOX_FONT, one file or several separated by ':'. When it is set,
///      only its files are read, and a file that cannot be read is an error.
///   2. /usr/share/consolefonts/Uni2-VGA16.psf.gz, the VGA's own 8x16 face,
///      from Debian's console-setup-linux (it lacks the symbols of the
///      control codes, 01h to 1Fh).
///   3. /usr/share/unifont/unifont.hex, from Debian's unifont, which has
///      every one of the 256.
///
/// A Unicode table may fold characters: list one glyph for the code points
/// of several PC characters that are meant to look different. Uni2-VGA16
/// draws the double lines (CDh, BAh, C9h...) with the single lines' glyphs
/// and the triangles 1Eh and 1Fh with the arrows 18h and 19h. The glyph
/// then belongs to the character listed first, and the others are taken
/// from a later file that draws them on their own; they keep the folded
/// glyph only where no later file does. The three blanks, 00h, 20h and
/// FFh, are meant to look alike and are not folds. With both packages
/// installed every character has a glyph of its own but the blanks, and
/// everything the VGA face draws on its own comes from it.
#ifndef FIELDBOX_KIT_FONT_HPP
#define FIELDBOX_KIT_FONT_HPP

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fieldbox/export.h"

FIELDBOX_API_BEGIN
namespace fieldbox::kit {

/// \addtogroup kit
/// @{

/// The characters of the PC's code page, 00h to FFh.
inline constexpr std::size_t kGlyphCount = 256;
/// The tallest glyph a font may have, in scan lines.
inline constexpr std::uint8_t kMaxGlyphHeight = 32;
/// The environment variable that names the font files to use instead of
/// the search order.
inline constexpr const char* kFontVariable = "FIELDBOX_FONT";

/// A font of the PC's 256 characters.
struct Font {
  /// Scan lines of every glyph; 0 while nothing is loaded.
  std::uint8_t height = 0;
  /// Glyph c's scan line y is at c * kMaxGlyphHeight + y.
  std::array<std::uint8_t, kGlyphCount * kMaxGlyphHeight> lines{};
  /// Whether each character's glyph came from a file.
  std::array<bool, kGlyphCount> present{};
  /// Whether each character's glyph is one its file folded onto another
  /// character's, to be replaced by a later file that draws it on its own.
  std::array<bool, kGlyphCount> folded{};
  /// The files the glyphs came from, in order.
  std::vector<std::string> files;

  /// A character's scan lines.
  /// \param character  the PC character.
  /// \return its first scan line; height lines follow it.
  const std::uint8_t* glyph(std::uint8_t character) const { return &lines[character * std::size_t{kMaxGlyphHeight}]; }
  /// \return how many of the 256 characters have no glyph yet.
  std::size_t missing() const;
  /// \return how many of them show a folded glyph.
  std::size_t foldedCount() const;
};

/// Fills the glyphs a font still lacks, or has only folded, from one font
/// file's bytes. The first file decides the height; a file of another
/// height, or of glyphs that are not 8 dots wide, is refused.
/// \param[in,out] font  the font to fill.
/// \param bytes  the file's bytes, uncompressed.
/// \param[out] error  why the bytes were refused.
/// \return false when the bytes are no font this reads.
bool addFontData(Font& font, std::span<const std::uint8_t> bytes, std::string& error);

/// The same from a file, gunzipped when it is compressed.
/// \param[in,out] font  the font to fill.
/// \param path  the font file.
/// \param[out] error  the file's name and why it was refused.
/// \return false when the file cannot be read or is no font this reads.
bool addFontFile(Font& font, const std::string& path, std::string& error);

/// Where fonts are looked for.
struct FontSearch {
  /// The value of FIELDBOX_FONT; empty when unset.
  std::string override;
  /// The files looked at in order when there is no override.
  std::vector<std::string> paths;
};

/// \return the search order above, with the variable as the environment
///   has it.
FontSearch defaultFontSearch();

/// Loads the font by a search order.
/// \param search  the override and the files to look at.
/// \param[out] font  the font loaded.
/// \param[out] error  a message that names the packages to install.
/// \return false when no file is found or none gives any glyph.
bool loadFont(const FontSearch& search, Font& font, std::string& error);

/// The font of the default search, loaded once for the process.
/// \param[out] error  why there is none.
/// \return the font, or null when there is none.
const Font* systemFont(std::string& error);

/// @}

}  // namespace fieldbox::kit
FIELDBOX_API_END

#endif  // FIELDBOX_KIT_FONT_HPP
