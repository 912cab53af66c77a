/// \file
/// The keyboard: the state of the lock and shift keys, a line of up to four
/// on-screen indicators for Insert, Caps Lock, Num Lock and Scroll Lock that
/// the library keeps current, their layout, and the keyboard click.
///
/// Key numbers 1 to 8 stand for the bits 7 to 0 of the BIOS keyboard flags:
/// 1 Insert, 2 Caps Lock, 3 Num Lock, 4 Scroll Lock, 5 Alt, 6 Ctrl, 7 left
/// Shift, 8 right Shift. Indicators 1 to 4 are the first four.
#ifndef FIELDBOX_KEYBOARD_HPP
#define FIELDBOX_KEYBOARD_HPP

#include <array>
#include <cstddef>
#include <cstdint>

#include "fieldbox/export.h"
#include "fieldbox/types.hpp"

FIELDBOX_API_BEGIN
namespace fieldbox {

/// \defgroup keyboard Keyboard and lock-key indicators
/// \brief KEYSTATS, GETKSTATS, KEYSDATA, CNFKEYS, KEYORDER, JRCLICK and
/// SHOWKEYS.
///
/// While the display is on (KEYSTATS), the indicators are redrawn whenever
/// the keyboard flags change, by KEYSTATS and by the field editor while it
/// waits for a key. An indicator shows its text while its state is on and
/// textLength copies of its fill character while it is off; the Caps Lock
/// and Num Lock indicators show the state inverted while a Shift key is
/// down, the case or keypad a key gives at that moment. The flags come from
/// the front end: where the terminal reports no lock keys, the indicators
/// do not change.
/// @{

/// One indicator's look and place. Programs keep these bytes in strings
/// through KEYSDATA, so the layout is fixed byte for byte.
struct KeyIndicator {
  std::array<char, 15> onText;  ///< shown while the state is on; the first textLength count
  std::uint8_t textLength;      ///< 0 to 15
  std::uint8_t offChar;         ///< repeated textLength times while the state is off
  std::uint8_t onAttribute;     ///< attribute of the on text
  std::uint8_t column;          ///< from 0; with row, the screen writer's position word
  std::uint8_t row;             ///< from 0
  std::uint8_t offAttribute;    ///< attribute of the off fill
};

/// The indicators: 1 Insert, 2 Caps Lock, 3 Num Lock, 4 Scroll Lock.
inline constexpr std::size_t kIndicatorCount = 4;

/// The library's whole indicator state, the 87 bytes KEYSDATA saves and
/// loads.
struct IndicatorBlock {
  std::array<KeyIndicator, kIndicatorCount> indicators;  ///< indicator n at index n - 1
  std::uint8_t enabledMask;                              ///< bit n - 1 set: indicator n is drawn
  std::uint8_t shownFlags;                               ///< the flags at the last drawing; 0xFF: none yet
  std::uint8_t displayOn;                                ///< 0 off, anything else on
};

/// The size of IndicatorBlock, and the shortest string KEYSDATA copies.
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

/// The block at load: " INSERT ", " CAPS ", " NUM " and " SCROLL " along the
/// top row from columns 0, 7, 12 and 17, all in attribute 7 and blanked
/// with spaces, all four enabled, the display off and nothing drawn.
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

/// Switches the indicator display on or off, and draws it.
///
/// 0: display on, drawn if the flags changed since the last drawing;
/// -1: display off, nothing drawn or erased; any other value: display on
/// and every enabled indicator drawn now. Every value runs ZAPINI and fills
/// STR with spaces first.
///
/// \param[in] displayMode  0, -1, or any other value, as above.
/// \par Errors
/// None. A flags byte of exactly 0xFF (all locks on, Alt, Ctrl and both
/// Shifts down) matches "nothing drawn yet" and draws nothing.
void KEYSTATS(const Integer& displayMode);
/// Reads the keyboard flags and the state of one key. The raw bit is
/// reported: the Shift inversion of the indicators does not apply.
///
/// \param[in,out] keyFlags  in: its low byte selects a key number 1 to 8
///   (1 Insert, 2 Caps Lock, 3 Num Lock, 4 Scroll Lock, 5 Alt, 6 Ctrl, 7 left
///   Shift, 8 right Shift); out: the low byte receives the whole flags byte,
///   the high byte keeps what was passed.
/// \param[out] keyIsOn  -1 if that key's bit is set, else 0.
/// \par Errors
/// None. Any other key number gives keyIsOn 0.
void GETKSTATS(Integer& keyFlags, Integer& keyIsOn);
/// Saves the whole indicator state into a string, or loads it from one.
///
/// \param[in,out] settingsBuffer  at least 87 characters: loadSettings 0
///   writes the 87 bytes of the indicator block into its first 87; any
///   other value reads the block from there, enable bits, last flags and
///   display switch included.
/// \param[in] loadSettings  0 saves, any other value loads.
/// \par Errors
/// None. A string shorter than 87 characters copies nothing either way.
void KEYSDATA(String settingsBuffer, const Integer& loadSettings);
/// Sets one indicator's place, text, attributes and fill, and enables it; a
/// row of 255 (low byte) disables it instead. Draws nothing: the change
/// shows at the next drawing.
///
/// \param[in] row  screen row from 1, low byte; 255 (as -1) disables the
///   indicator and changes nothing else.
/// \param[in] column  screen column from 1, low byte.
/// \param[in] onText  shown while the state is on: its first 15
///   characters. A text whose length's low byte is 255 keeps the old text
///   and length.
/// \param[in] onAttribute  attribute of the on text, low byte.
/// \param[in] offChar  fill character while the state is off, low byte.
/// \param[in] offAttribute  attribute of the off fill, low byte.
/// \param[in] indicator  1 Insert, 2 Caps Lock, 3 Num Lock, 4 Scroll Lock.
/// \par Errors
/// None. An indicator outside 1 to 4, or an empty onText (unless the row
/// disables), changes nothing.
void CNFKEYS(const Integer& row, const Integer& column, ConstString onText, const Integer& onAttribute,
             const Integer& offChar, const Integer& offAttribute, const Integer& indicator);
/// Lays the listed indicators out side by side on one row, from a column or,
/// for a column of 0 or 129 to 255 (low byte), right-aligned to end in the
/// 80th column, which is then written back counted from 0. Only the places
/// change; nothing is drawn (KEYSTATS 1 redraws at once). Column arithmetic
/// is on bytes and wraps.
///
/// \param[in] row  screen row from 1, low byte.
/// \param[in,out] column  in: the first indicator's column from 1, low
///   byte; 0 or 129 to 255 ask for right alignment. out: after right
///   alignment the start column counted from 0 (0 to 255); otherwise
///   unchanged.
/// \param[in] firstIndicator  the indicator placed first (1 to 4).
/// \param[in] secondIndicator  the next one.
/// \param[in] thirdIndicator  the next one.
/// \param[in] fourthIndicator  the last one.
/// \param[in] gap  blank columns between neighbours, low byte (255 overlaps
///   them by one).
/// \par Errors
/// None. The list ends at the first number that is 0 or above 4; those
/// before it are placed, except that in right alignment a number above 4
/// ends the call with nothing moved and column unchanged.
void KEYORDER(const Integer& row, Integer& column, const Integer& firstIndicator, const Integer& secondIndicator,
              const Integer& thirdIndicator, const Integer& fourthIndicator, const Integer& gap);
/// Switches the keyboard click, a BIOS service of few machines.
///
/// \param[in] clickOn  on when the low byte is not 0, off when it is (so 256
///   is off).
/// \par Errors
/// None; nothing tells whether the machine clicks.
void JRCLICK(const Integer& clickOn);

// --- internal services -------------------------------------------------------

/// Redraws every enabled indicator when the keyboard flags differ from those
/// of the last drawing, while the display is on. The screen writer must have
/// been set up by ZAPINI.
void SHOWKEYS();

/// @}

}  // namespace fieldbox
FIELDBOX_API_END

#endif  // FIELDBOX_KEYBOARD_HPP
