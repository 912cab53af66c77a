/// \file
/// Picture templates: a picture string says, position by position, what a
/// field may hold. MAKEPICTURE compiles it once into a compact template (an
/// option byte, then plain bytes and runs of 0x1B, count, character), which
/// the field editor, PICTURELEN and the routines that put a template's
/// literals into a string or take them out then read.
///
/// A body that ends inside a run item, right after its 0x1B or its count
/// byte, ends there: the cut item describes no position. MAKEPICTURE never
/// makes such a body, but a caller's string can hold one, and a run whose
/// character is missing has nothing to repeat.
///
/// A template character is a class code when the class table that ACTIVET
/// selects lists it (an input position), a literal otherwise. Positions past
/// the body have the default class: "X" in the general table, "9" in the
/// numeric one.
#ifndef FIELDBOX_PICTURE_HPP
#define FIELDBOX_PICTURE_HPP

#include <cstddef>
#include <cstdint>

#include "fieldbox/export.h"
#include "fieldbox/types.hpp"

FIELDBOX_API_BEGIN
namespace fieldbox {

/// \defgroup picture Picture templates
/// \brief MAKEPICTURE, PICTURELEN, MERGEPICTURE, STRIPPICTURE, MESHPICTURE
/// and the template tests.
///
/// A picture string always starts with its option part: an optional "@",
/// then any of the option letters "K" (clear the field at the first key),
/// "N" (numeric field) and "#" (one-character body), ended by a space; every
/// character after the space is one position of the body. "#" ends the
/// option part by itself and takes the one character after it as the whole
/// body. So a picture without options starts with the space:
/// " (999) 999-9999", not "(999) 999-9999", which is error 2.
///
/// The class codes of the general table (ACTIVET 0) are "9" digits, "#"
/// digits and signs, "E" digits, signs, "E" and "D" (small ones made
/// capitals), "A" letters, "B" Y or N (as a capital), "N" digits and
/// letters, "X" any character from space to "~", "U" letters as capitals,
/// "L" letters as small letters. The numeric table (ACTIVET not 0) has "9"
/// (digits), "$", "*" and "#" (digits and signs) and "E". Every other
/// character, "." and "," always among them, is a literal that the field
/// holds as it stands.
/// @{

// The values of MAKEPICTURE's pictureError.
/// Compiled.
inline constexpr Integer kPictureCompiled = 0;
/// The picture string is empty.
inline constexpr Integer kPictureEmpty = 1;
/// A character of the option part is neither an option letter nor the
/// space: a small "k", or a body without its leading space.
inline constexpr Integer kPictureBadOption = 2;
/// The string ends inside the option part: nothing after the "@", after a
/// letter other than "#", or after the "#".
inline constexpr Integer kPictureUnfinished = 3;
/// The template would be longer than the picture string that must hold it
/// (or than 65535 bytes). Only a body with a lone 0x1B, or two in a row,
/// grows: such a position takes a three-byte run item.
inline constexpr Integer kPictureTooLong = 4;

// --- BASIC routines --------------------------------------------------------

/// Compiles the picture string in place: its first compiledLength bytes
/// become the template, the rest keeps the picture's characters. Keep only
/// those first compiledLength bytes as the template (BASIC's LEFT$).
///
/// The template is the option byte (the OR of the letters' bits: 0x01 "K",
/// 0x02 "N", 0x04 "#"), then the body coded run by run: a run of three or
/// more equal characters as 0x1B, its length (at most 255 an item) and the
/// character, shorter runs as plain bytes. It is never longer than the
/// picture, unless the body holds 0x1B. The template is also left in STR
/// with a 0 byte after it when it fits there.
///
/// \param[in,out] picture  in: a picture string; out: the template in its
///   first compiledLength bytes, or unchanged on an error.
/// \param[out] compiledLength  the template's length in bytes, the option
///   byte included: 1 to 65535; 0 on an error.
/// \param[out] pictureError  kPictureCompiled (0), or the error.
/// \par Errors
/// pictureError 1 kPictureEmpty, 2 kPictureBadOption, 3 kPictureUnfinished,
/// 4 kPictureTooLong; the string and STR are then unchanged and
/// compiledLength 0.
void MAKEPICTURE(String picture, Integer& compiledLength, Integer& pictureError);

/// The number of positions that the template's body describes, as an
/// unsigned 16-bit count (at most 65535): 1 for each plain byte and the
/// count of each run item. The option byte is not looked at, so a "#"
/// template counts 1.
///
/// \param[in] fieldTemplate  a template from MAKEPICTURE.
/// \param[out] positionCount  the positions; 0 for an empty template or a
///   lone option byte.
/// \par Errors
/// None.
void PICTURELEN(ConstString fieldTemplate, Integer& positionCount);

/// Lays a raw string out: at each literal position the literal is inserted
/// and the characters after it move one to the right; those pushed past the
/// end are lost. Give the string room for the literals, for instance by
/// padding the raw text with spaces to the template's PICTURELEN.
///
/// The general class table is used whatever the option byte (ACTIVET is set
/// to 0 and left so), and positions past the body are input positions that
/// stay as they are.
///
/// \param[in,out] dataText  in: the raw characters from the first position
///   on; out: the laid-out form.
/// \param[in] fieldTemplate  a template from MAKEPICTURE.
/// \par Errors
/// None. An empty string or template changes nothing. A string that
/// already holds the literals gets them a second time.
void MERGEPICTURE(String dataText, ConstString fieldTemplate);

/// Takes the characters at literal positions out of a laid-out string. The
/// first strippedLength characters are the raw form; after k removals the
/// last k characters are copies of the string's last character.
///
/// The general class table is used whatever the option byte (ACTIVET is set
/// to 0 and left so); positions past the body are input positions.
///
/// \param[in,out] dataText  in: a laid-out string; out: the raw form first.
/// \param[in] fieldTemplate  a template from MAKEPICTURE.
/// \param[out] strippedLength  the string's length less its literal
///   positions: 0 for an empty string, the whole length for an empty
///   template.
/// \par Errors
/// None. A raw string loses whatever data stand at literal positions.
void STRIPPICTURE(String dataText, ConstString fieldTemplate, Integer& strippedLength);

/// Writes the template's literals over the literal positions of a string,
/// moving nothing. The general class table is used (ACTIVET is set to 0).
///
/// \param[in,out] dataText  the string; its input positions stay as they are.
/// \param[in] fieldTemplate  a template from MAKEPICTURE.
/// \par Errors
/// None. An empty string or template changes nothing.
void MESHPICTURE(String dataText, ConstString fieldTemplate);

// --- internal services -------------------------------------------------------

// The bits of a template's option byte.
/// "K": clear the field at the first key typed.
inline constexpr std::uint8_t kOptionClearOnFirstKey = 0x01;
/// "N": a numeric field, laid out around its decimal point.
inline constexpr std::uint8_t kOptionNumeric = 0x02;
/// "#": a one-character body, which the field editor refuses.
inline constexpr std::uint8_t kOptionSingle = 0x04;

/// The first byte of a run item: 0x1B, count, character.
inline constexpr std::uint8_t kRunMark = 0x1B;

/// A template's option byte.
/// \param fieldTemplate  a template.
/// \return its first byte, or 0 for an empty template.
std::uint8_t templateOptions(ConstString fieldTemplate);
/// A template's body.
/// \param fieldTemplate  a template.
/// \return every byte after the option byte; empty for an empty template.
ConstString templateBody(ConstString fieldTemplate);

/// The template character of a position. Positions are not limited to 8
/// bits, so a body of more than 255 positions is read whole.
/// \param templateBody  a template's body (after its option byte).
/// \param position  the position, counted from 0.
/// \return the position's template character; the default of the table in
///   force ("X" or "9") when the body ends first.
std::uint8_t GETMASKC(ConstString templateBody, std::size_t position);

/// Whether a template character is a class code of the table that ACTIVET
/// selects.
/// \param templateChar  a template character.
/// \return true for a class code (an input position), false for a literal.
bool CHKTEMP(std::uint8_t templateChar);

/// What TESTCHAR says of a typed character.
struct ClassTest {
  bool accepted;           ///< whether the class takes the character
  std::uint8_t character;  ///< as the class stores it; may be converted even when refused
};

/// Tests a typed character against the class of a template character in the
/// table that ACTIVET selects.
/// \param templateChar  the position's template character; a literal refuses
///   everything.
/// \param character  the typed character.
/// \return whether it is accepted, and the character as the class stores it.
ClassTest TESTCHAR(std::uint8_t templateChar, std::uint8_t character);

/// What the position test says of a template position.
struct PositionTest {
  std::uint8_t templateChar;  ///< the position's template character
  bool input;                 ///< an input position; a literal position holds templateChar
};

/// GETMASKC and CHKTEMP together: the position test.
/// \param templateBody  a template's body (after its option byte).
/// \param position  the position, counted from 0.
/// \return its template character and whether it is an input position.
PositionTest testPosition(ConstString templateBody, std::size_t position);

/// Reads a body position by position from the start, for callers that visit
/// every position in order: each step costs no walk from the start.
class TemplateWalker {
 public:
  /// A walker at the body's first position.
  /// \param templateBody  a template's body (after its option byte).
  explicit TemplateWalker(ConstString templateBody) : body_(templateBody) {}

  /// Whether the body describes no further position.
  /// \return true when every next position has the default template
  ///   character.
  bool atEnd();
  /// Steps to the next position.
  /// \return its template character.
  std::uint8_t next();

 private:
  ConstString body_;
  std::size_t offset_ = 0;  // of the next item
  std::size_t left_ = 0;    // positions of the current item not yet given
  std::uint8_t character_ = 0;
};

/// @}

}  // namespace fieldbox
FIELDBOX_API_END

#endif  // FIELDBOX_PICTURE_HPP
