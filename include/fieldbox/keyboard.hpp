// The keyboard: the state of the lock and shift keys, a line of up to four
// on-screen indicators for Insert, Caps Lock, Num Lock and Scroll Lock that
// the library keeps current, their layout, and the keyboard click.
//
// Key numbers 1 to 8 stand for the bits 7 to 0 of the BIOS keyboard flags:
// 1 Insert, 2 Caps Lock, 3 Num Lock, 4 Scroll Lock, 5 Alt, 6 Ctrl, 7 left
// Shift, 8 right Shift. Indicators 1 to 4 are the first four.
#ifndef FIELDBOX_KEYBOARD_HPP
#define FIELDBOX_KEYBOARD_HPP

#include <array>
#include <cstddef>
#include <cstdint>

#include "fieldbox/export.h"
#include "fieldbox/types.hpp"

FIELDBOX_API_BEGIN
namespace fieldbox {

// One indicator's look and place. Programs keep these bytes in strings
// through KEYSDATA, so the layout is fixed byte for byte.
struct KeyIndicator {
  std::array<char, 15> onText;  // shown while the state is on; the first textLength count
  std::uint8_t textLength;      // 0 to 15
  std::uint8_t offChar;         // repeated textLength times while the state is off
  std::uint8_t onAttribute;
  std::uint8_t column;  // from 0; with row, the screen writer's position word
  std::uint8_t row;     // from 0
  std::uint8_t offAttribute;
};

inline constexpr std::size_t kIndicatorCount = 4;

// The library's whole indicator state.
struct IndicatorBlock {
  std::array<KeyIndicator, kIndicatorCount> indicators;
  std::uint8_t enabledMask;  // bit n - 1 set: indicator n is drawn
  std::uint8_t shownFlags;   // the flags at the last drawing; 0xFF: none yet
  std::uint8_t displayOn;    // 0 off, anything else on
};

inline constexpr std::size_t kIndicatorBlockSize = 87;

static_assert(sizeof(KeyIndicator) == 21);
static_assert(offsetof(KeyIndicator, onText) == 0);
static_assert(offsetof(KeyIndicator, textLength) == 15);
static_assert(offsetof(KeyIndicator, offChar) == 16);
static_assert(offsetof(KeyIndicator, onAttribute) == 17);
static_assert(offsetof(KeyIndicator, column) == 18);
static_assert(offsetof(KeyIndicator, row) == 19);
static_assert(offsetof(KeyIndicator, offAttribute) == 20);
static_assert(sizeof(IndicatorBlock) == kIndicatorBlockSize);
static_assert(offsetof(IndicatorBlock, indicators) == 0);
static_assert(offsetof(IndicatorBlock, enabledMask) == 84);
static_assert(offsetof(IndicatorBlock, shownFlags) == 85);
static_assert(offsetof(IndicatorBlock, displayOn) == 86);

// The block at load: " INSERT ", " CAPS ", " NUM " and " SCROLL " along the
// top row from columns 0, 7, 12 and 17, all in attribute 7 and blanked
// with spaces, all four enabled, the display off and nothing drawn.
inline constexpr IndicatorBlock kIndicatorsAtLoad = {
    {{
        {{' ', 'I', 'N', 'S', 'E', 'R', 'T', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}, 8, ' ', 7, 0, 0, 7},
        {{' ', 'C', 'A', 'P', 'S', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}, 6, ' ', 7, 7, 0, 7},
        {{' ', 'N', 'U', 'M', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}, 5, ' ', 7, 12, 0, 7},
        {{' ', 'S', 'C', 'R', 'O', 'L', 'L', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}, 8, ' ', 7, 17, 0, 7},
    }},
    0x0F,
    0xFF,
    0,
};

// --- BASIC routines --------------------------------------------------------

// 0: display on, drawn if the flags changed since the last drawing;
// -1: display off, nothing drawn or erased; any other value: display on
// and every enabled indicator drawn now.
void KEYSTATS(const Integer& displayMode);
// The low byte of keyFlags selects a key number 1 to 8; it receives the
// whole flags byte, the high byte kept. keyIsOn: -1 if that key's bit is
// set, else 0 (also for any other key number).
void GETKSTATS(Integer& keyFlags, Integer& keyIsOn);
// loadSettings 0 saves the 87 bytes of the indicator block into the first
// 87 characters of settingsBuffer, any other value loads them from there;
// a string shorter than 87 copies nothing either way.
void KEYSDATA(String settingsBuffer, const Integer& loadSettings);
// Sets one indicator's place (row and column from 1), text, attributes and
// fill, and enables it; a row of 255 (low byte) disables it instead. Draws
// nothing.
void CNFKEYS(const Integer& row, const Integer& column, ConstString onText, const Integer& onAttribute,
             const Integer& offChar, const Integer& offAttribute, const Integer& indicator);
// Lays the listed indicators out side by side on one row, from a column or,
// for a column of 0 or 129 to 255 (low byte), right-aligned to end in the
// 80th column, which is then written back counted from 0.
void KEYORDER(const Integer& row, Integer& column, const Integer& firstIndicator, const Integer& secondIndicator,
              const Integer& thirdIndicator, const Integer& fourthIndicator, const Integer& gap);
// Keyboard click on when the low byte is not 0, off when it is.
void JRCLICK(const Integer& clickOn);

// --- internal services -------------------------------------------------------

// Redraws every enabled indicator when the keyboard flags differ from those
// of the last drawing, while the display is on. The screen writer must have
// been set up by ZAPINI.
void SHOWKEYS();

}  // namespace fieldbox
FIELDBOX_API_END

#endif  // FIELDBOX_KEYBOARD_HPP
