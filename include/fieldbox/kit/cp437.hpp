/// \file
/// The PC's character set against Unicode: every one of the 256 codes of
/// code page 437 has a look-alike, including the symbols the display
/// adapter draws for the control codes 01h to 1Fh and 7Fh. A terminal is
/// sent the look-alikes, a font is looked up by them, and text pasted or
/// typed as Unicode becomes the PC's characters through them.
#ifndef FIELDBOX_KIT_CP437_HPP
#define FIELDBOX_KIT_CP437_HPP

#include <cstdint>
#include <optional>
#include <string>

#include "fieldbox/export.h"

FIELDBOX_API_BEGIN
namespace fieldbox::kit {

/// \addtogroup kit
/// @{

/// The look-alike of a screen character.
/// \param character  the PC character; 0 shows as a space, as the adapter
///   draws it.
/// \return its Unicode code point.
char32_t cp437ToUnicode(std::uint8_t character);
/// The screen character that looks like a code point.
/// \param codePoint  a Unicode code point; those below 80h map to
///   themselves.
/// \return the PC character, or none where the code page has no such one.
std::optional<std::uint8_t> unicodeToCp437(char32_t codePoint);
/// Appends a code point in UTF-8.
/// \param[in,out] out  the text to append to.
/// \param codePoint  the code point.
void appendUtf8(std::string& out, char32_t codePoint);

/// For a terminal with no Unicode: the ASCII character most like a screen
/// character.
/// \param character  the PC character.
/// \return a letter without its accent, + for a box's corners, - and | for
///   its lines.
char asciiLookAlike(std::uint8_t character);
/// For a terminal with the VT100 line-drawing set.
/// \param character  the PC character.
/// \return the letter of the set that draws it (q a line across, x down,
///   l the top left corner...), or 0 where the set has nothing like it.
char lineDrawingLetter(std::uint8_t character);

/// @}

}  // namespace fieldbox::kit
FIELDBOX_API_END

#endif  // FIELDBOX_KIT_CP437_HPP
