// Picture templates: a picture string says, position by position, what a
// field may hold. MAKEPICTURE compiles it once into a compact template (an
// option byte, then plain bytes and runs of 0x1B, count, character), which
// the field editor, PICTURELEN and the routines that put a template's
// literals into a string or take them out then read.
//
// A body that ends inside a run item, right after its 0x1B or its count
// byte, ends there: the cut item describes no position. MAKEPICTURE never
// makes such a body, but a caller's string can hold one, and a run whose
// character is missing has nothing to repeat.
//
// A template character is a class code when the class table that ACTIVET
// selects lists it (an input position), a literal otherwise. Positions past
// the body have the default class: "X" in the general table, "9" in the
// numeric one.
#ifndef FIELDBOX_PICTURE_HPP
#define FIELDBOX_PICTURE_HPP

#include <cstddef>
#include <cstdint>

#include "fieldbox/export.h"
#include "fieldbox/types.hpp"

FIELDBOX_API_BEGIN
namespace fieldbox {

// The values of MAKEPICTURE's pictureError.
inline constexpr Integer kPictureCompiled = 0;
inline constexpr Integer kPictureEmpty = 1;       // the picture string is empty
inline constexpr Integer kPictureBadOption = 2;   // not an option letter nor the space
inline constexpr Integer kPictureUnfinished = 3;  // the string ends inside the option part
// The template would be longer than the picture string that must hold it
// (or than 65535 bytes). Only a body with a lone 0x1B, or two in a row,
// grows: such a position takes a three-byte run item.
inline constexpr Integer kPictureTooLong = 4;

// --- BASIC routines --------------------------------------------------------

// Compiles the picture string in place: its first compiledLength bytes
// become the template, the rest keeps the picture's characters. On an
// error (pictureError 1 to 4) the string is unchanged and compiledLength 0.
void MAKEPICTURE(String picture, Integer& compiledLength, Integer& pictureError);

// The number of positions that the template's body describes, as an
// unsigned 16-bit count (at most 65535).
void PICTURELEN(ConstString fieldTemplate, Integer& positionCount);

// Lays a raw string out: at each literal position the literal is inserted
// and the characters after it move one to the right; those pushed past the
// end are lost.
void MERGEPICTURE(String dataText, ConstString fieldTemplate);

// Takes the characters at literal positions out of a laid-out string. The
// first strippedLength characters are the raw form; after k removals the
// last k characters are copies of the string's last character.
void STRIPPICTURE(String dataText, ConstString fieldTemplate, Integer& strippedLength);

// Writes the template's literals over the literal positions of a string,
// moving nothing.
void MESHPICTURE(String dataText, ConstString fieldTemplate);

// --- internal services -------------------------------------------------------

// The bits of a template's option byte.
inline constexpr std::uint8_t kOptionClearOnFirstKey = 0x01;  // "K"
inline constexpr std::uint8_t kOptionNumeric = 0x02;          // "N"
inline constexpr std::uint8_t kOptionSingle = 0x04;           // "#": a one-character body

// The first byte of a run item: 0x1B, count, character.
inline constexpr std::uint8_t kRunMark = 0x1B;

// A template's option byte (0 for an empty template) and its body.
std::uint8_t templateOptions(ConstString fieldTemplate);
ConstString templateBody(ConstString fieldTemplate);

// The template character of a position, counted from 0; the default of the
// table in force when the body ends first. Positions are not limited to 8
// bits, so a body of more than 255 positions is read whole.
std::uint8_t GETMASKC(ConstString templateBody, std::size_t position);

// Whether a template character is a class code of the table in force.
bool CHKTEMP(std::uint8_t templateChar);

struct ClassTest {
  bool accepted;
  std::uint8_t character;  // as the class stores it; may be converted even when refused
};

// Tests a typed character against the class of a template character.
ClassTest TESTCHAR(std::uint8_t templateChar, std::uint8_t character);

struct PositionTest {
  std::uint8_t templateChar;
  bool input;  // an input position; a literal position holds templateChar
};

// GETMASKC and CHKTEMP together: the position test.
PositionTest testPosition(ConstString templateBody, std::size_t position);

// Reads a body position by position from the start, for callers that visit
// every position in order: each step costs no walk from the start.
class TemplateWalker {
 public:
  explicit TemplateWalker(ConstString templateBody) : body_(templateBody) {}

  // Whether the body describes no further position: every next one has the
  // default template character.
  bool atEnd();
  // The template character of the next position.
  std::uint8_t next();

 private:
  ConstString body_;
  std::size_t offset_ = 0;  // of the next item
  std::size_t left_ = 0;    // positions of the current item not yet given
  std::uint8_t character_ = 0;
};

}  // namespace fieldbox
FIELDBOX_API_END

#endif  // FIELDBOX_PICTURE_HPP
