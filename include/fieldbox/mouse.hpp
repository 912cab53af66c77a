// The mouse: the library's mouse state, the scales between screen cells and
// driver coordinates by video mode, the driver services the field editor
// and the BASIC routines share, and the BASIC mouse routines.
//
// Driver coordinates lie on a virtual screen 640 wide and 200 high. A cell
// is a character cell in the text modes, a pixel in modes 4 to 6 and one
// driver unit from mode 8 up. The internal services count cells from 0,
// the BASIC routines from 1. The video mode is asked for at every
// conversion, so conversions follow a mode change between calls.
#ifndef FIELDBOX_MOUSE_HPP
#define FIELDBOX_MOUSE_HPP

#include <array>
#include <cstdint>

#include "fieldbox/export.h"
#include "fieldbox/types.hpp"

FIELDBOX_API_BEGIN
namespace fieldbox {

// Driver units per cell for BIOS video modes 0 to 7; every mode from 8 up
// uses 1 for both.
inline constexpr std::array<std::uint8_t, 8> kColumnScale = {16, 16, 8, 8, 2, 2, 1, 8};
inline constexpr std::array<std::uint8_t, 8> kRowScale = {8, 8, 8, 8, 1, 1, 1, 8};

// Values of mouseState besides a button count.
inline constexpr Integer kMouseNotLookedFor = -1;
inline constexpr Integer kMouseSwitchedOff = -2;

// --- BASIC routines --------------------------------------------------------

// -1 switches the library's use of the mouse off and gives back -2; any
// other value resets the driver and gives back its button count (0 when no
// mouse is there).
void TVKMOUSE(Integer& mouseStatus);
// 0 hides the mouse cursor, anything else shows it; the driver counts them.
void MCURSORM(const Integer& showCursor);
// A negative locateMode moves the cursor to the cell row, column (from 1);
// 0 reports the driver's y and x; a positive mode the cell under it.
void MLOCATIONM(Integer& row, Integer& column, const Integer& locateMode);
// The whole virtual screen allowed again, the cursor at its centre.
void MCLEARM();
// The button bits: bit 0 left, bit 1 right, bit 2 middle.
void MBUTTONM(Integer& buttons);
// Presses (releases 0) or releases of one button since the last such ask,
// where the last was, and the button bits now.
void MPRESSRELM(Integer& row, Integer& column, Integer& eventCount, Integer& button, const Integer& releases,
                const Integer& coordMode);
// Restricts the cursor to rowCount rows from topRow and columnCount columns
// from leftColumn; a first row or column of 0 leaves that direction alone.
void MBOUNDM(const Integer& topRow, const Integer& leftColumn, const Integer& rowCount, const Integer& columnCount);

// --- internal services -------------------------------------------------------

struct MousePoint {
  std::uint16_t x = 0;
  std::uint16_t y = 0;
  friend bool operator==(const MousePoint&, const MousePoint&) = default;
};

struct MouseCell {
  std::uint16_t column = 0;
  std::uint16_t row = 0;
  friend bool operator==(const MouseCell&, const MouseCell&) = default;
};

// Resets the driver and stores the button count it reports, whatever it
// is, as the new mouseState; a missing driver reads as 0 buttons.
Integer OVERIDEM();
// The mouse state for a library routine: looks for the mouse the first
// time, and with a usable mouse sets the ranges back to the whole screen.
Integer BASTVKM();
// Vertical range 0 to 199, then horizontal range 0 to 639.
void RESETM2();
// RESETM2, then the cursor to the centre, x 320, y 100.
void RESETM();
// A cell (from 0) in driver coordinates, each product in 16 bits.
MousePoint VIRTUALM(std::uint16_t column, std::uint16_t row);
// The cell (from 0) under a driver position.
MouseCell CURSORM(std::uint16_t x, std::uint16_t y);
// The horizontal range from left column to right column, both scaled: the
// upper end is the first unit of the last cell allowed.
void XBOUNDM(std::uint16_t left, std::uint16_t right);
// The vertical range from top row to bottom row, scaled the same way.
void YBOUNDM(std::uint16_t top, std::uint16_t bottom);

}  // namespace fieldbox
FIELDBOX_API_END

#endif  // FIELDBOX_MOUSE_HPP
