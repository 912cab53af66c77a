// The one-line field editor and its settings.
//
// GETSTRD edits a string in place on one screen row, position by position
// as a template allows: typing in insert or overwrite fashion (the BIOS
// insert state decides), cursor and word moves, delete and clear, mouse
// clicks, and numeric fields kept laid out around a decimal point. It
// returns on Enter or Esc, on a key or click the program asked to see, or
// at once when the program only wants the field drawn.
//
// FieldEditorSettings is the one record of settings that every edit reads:
// the fill character, the cursor shapes for the insert and overwrite
// states, the width of Tab and the brackets drawn around a field. CNFGSD
// reads and changes it; a change lasts until the library is reloaded.
#ifndef FIELDBOX_EDITOR_HPP
#define FIELDBOX_EDITOR_HPP

#include <cstdint>

#include "fieldbox/export.h"
#include "fieldbox/types.hpp"

FIELDBOX_API_BEGIN
namespace fieldbox {

struct FieldEditorSettings {
  std::uint8_t fillChar;  // after the content, and where delete and clear empty a position
  // Cursor shapes as in the monochrome text mode: first scan line in the
  // high byte, last in the low byte.
  std::uint16_t insertCursor;
  std::uint16_t overwriteCursor;
  std::uint16_t tabSpaces;  // spaces that one Tab types, 0 to 10
  std::uint8_t leftBracket;
  std::uint8_t rightBracket;
};

inline constexpr FieldEditorSettings kFieldEditorSettingsAtLoad{'_', 0x0B0D, 0x000D, 1, '[', ']'};
inline constexpr std::uint16_t kLongestTab = 10;

extern FieldEditorSettings fieldEditorSettings;

// The flags, the low four bits of GETSTRD's exitCode on entry.
inline constexpr std::uint8_t kReturnOnExtendedKey = 0x01;  // unhandled extended key: exit -2
inline constexpr std::uint8_t kDrawBrackets = 0x02;         // brackets around the field
inline constexpr std::uint8_t kShowOnly = 0x04;             // draw the field and return
inline constexpr std::uint8_t kReturnOnClick = 0x08;        // a click off the field's input: exit

// GETSTRD's exit codes; a mouse exit gives the click's column from 1.
inline constexpr Integer kExitEnter = 0;
inline constexpr Integer kExitEscape = -1;
inline constexpr Integer kExitExtendedKey = -2;
inline constexpr Integer kExitError = -3;

// The error numbers that come back in fieldAttribute with kExitError.
inline constexpr Integer kErrorNotTextMode = 1;   // the video mode is not 0 to 3 or 7
inline constexpr Integer kErrorEmptyField = 2;    // fieldText is empty
inline constexpr Integer kErrorSingleOption = 3;  // the template has the "#" option

// --- BASIC routines --------------------------------------------------------

// Changes the settings and reports those in force. 0 keeps a cursor shape
// or the fill character (of which only the low byte counts, and only the
// low byte is written back); a Tab width outside 0 to 10 is kept. A brackets
// string of two characters or more sets both brackets from its first two,
// one of a single character puts that character on both sides, and an
// empty one keeps them.
void CNFGSD(Integer& overwriteCursor, Integer& insertCursor, Integer& fillChar, Integer& tabSpaces,
            ConstString brackets);

// Edits fieldText at the text cursor (one column to its right with
// kDrawBrackets) in the low byte of fieldAttribute. contentLength (taken
// unsigned, at most the field's length) and cursorPosition (from 1; 0 or
// past the content means the end) come back as the edit left them; the
// flags in the low four bits of exitCode choose the ways out. exitCode
// receives 0 (Enter, or kShowOnly), -1 (Esc; fieldAttribute 27), -2 (an
// unhandled extended key; fieldAttribute its scan code), -3 (an error;
// fieldAttribute its number, and nothing else changed) or, for a click,
// its column from 1 with its row from 1 in fieldAttribute. The string's
// length never changes; only its first 65535 characters are a field.
void GETSTRD(String fieldText, Integer& contentLength, ConstString fieldTemplate, Integer& cursorPosition,
             Integer& fieldAttribute, Integer& exitCode);

}  // namespace fieldbox
FIELDBOX_API_END

#endif  // FIELDBOX_EDITOR_HPP
