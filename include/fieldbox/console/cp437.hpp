// The PC's character set on a Unicode terminal: every one of the 256 codes
// of code page 437 has a look-alike, including the symbols the display
// adapter draws for the control codes 01h to 1Fh and 7Fh.
#ifndef FIELDBOX_CONSOLE_CP437_HPP
#define FIELDBOX_CONSOLE_CP437_HPP

#include <cstdint>
#include <optional>
#include <string>

#include "fieldbox/export.h"

FIELDBOX_API_BEGIN
namespace fieldbox::console {

// The look-alike of a screen character. Code 0 shows as a space, as the
// adapter draws it.
char32_t cp437ToUnicode(std::uint8_t character);
// The screen character that looks like a code point, if there is one.
// Code points below 80h map to themselves.
std::optional<std::uint8_t> unicodeToCp437(char32_t codePoint);
void appendUtf8(std::string& out, char32_t codePoint);

// For a terminal with no Unicode: the ASCII character most like a screen
// character (a letter without its accent, + for a box's corners, - and |
// for its lines), and the letter of the VT100 line-drawing set that draws
// it (q a line across, x down, l the top left corner...), or 0 where that
// set has nothing like it.
char asciiLookAlike(std::uint8_t character);
char lineDrawingLetter(std::uint8_t character);

}  // namespace fieldbox::console
FIELDBOX_API_END

#endif  // FIELDBOX_CONSOLE_CP437_HPP
