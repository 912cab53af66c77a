// The one-line field editor and its settings.
//
// FieldEditorSettings is the one record of settings that every edit reads:
// the fill character, the cursor shapes for the insert and overwrite
// states, the width of Tab and the brackets drawn around a field. CNFGSD
// reads and changes it; a change lasts until the library is reloaded.
#ifndef FIELDBOX_EDITOR_HPP
#define FIELDBOX_EDITOR_HPP

#include <cstdint>

#include "fieldbox/types.hpp"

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

// --- BASIC routines --------------------------------------------------------

// Changes the settings and reports those in force. 0 keeps a cursor shape
// or the fill character (of which only the low byte counts, and only the
// low byte is written back); a Tab width outside 0 to 10 is kept. A brackets
// string of two characters or more sets both brackets from its first two,
// one of a single character puts that character on both sides, and an
// empty one keeps them.
void CNFGSD(Integer& overwriteCursor, Integer& insertCursor, Integer& fillChar, Integer& tabSpaces,
            ConstString brackets);

}  // namespace fieldbox

#endif  // FIELDBOX_EDITOR_HPP
