/// \file
/// The mouse: the library's mouse state, the scales between screen cells and
/// driver coordinates by video mode, the driver services the field editor
/// and the BASIC routines share, and the BASIC mouse routines.
///
/// Driver coordinates lie on a virtual screen 640 wide and 200 high. A cell
/// is a character cell in the text modes, a pixel in modes 4 to 6 and one
/// driver unit from mode 8 up. The internal services count cells from 0,
/// the BASIC routines from 1. The video mode is asked for at every
/// conversion, so conversions follow a mode change between calls.
#ifndef FIELDBOX_MOUSE_HPP
#define FIELDBOX_MOUSE_HPP

#include <array>
#include <cstdint>

#include "fieldbox/export.h"
#include "fieldbox/types.hpp"

FIELDBOX_API_BEGIN
namespace fieldbox {

/// \defgroup mouse Mouse
/// \brief TVKMOUSE, MCURSORM, MLOCATIONM, MCLEARM, MBUTTONM, MPRESSRELM,
/// MBOUNDM and the mouse services.
///
/// The BASIC mouse routines call the driver whatever the library's mouse
/// state says; with no mouse they do nothing and report zeros. In the 80 x
/// 25 text modes a cell is 8 x 8 driver units.
/// @{

/// Driver units per cell across, for BIOS video modes 0 to 7; every mode
/// from 8 up uses 1.
inline constexpr std::array<std::uint8_t, 8> kColumnScale = {16, 16, 8, 8, 2, 2, 1, 8};
/// Driver units per cell down, for BIOS video modes 0 to 7; every mode from
/// 8 up uses 1.
inline constexpr std::array<std::uint8_t, 8> kRowScale = {8, 8, 8, 8, 1, 1, 1, 8};

// Values of mouseState besides a button count.
/// The mouse has not been looked for yet (the state at load).
inline constexpr Integer kMouseNotLookedFor = -1;
/// The program switched the library's use of the mouse off (TVKMOUSE -1).
inline constexpr Integer kMouseSwitchedOff = -2;

// --- BASIC routines --------------------------------------------------------

/// Switches the library's use of the mouse off, or resets the driver and
/// counts its buttons. Switched off, the field editor no longer shows the
/// mouse cursor nor sets the mouse ranges (it still reads the buttons); a
/// later reset switches it on again.
///
/// \param[in,out] mouseStatus  in: -1 switches off; any other value resets
///   the driver. out: -2 after switching off; otherwise the button count
///   the driver reported, 0 when there is no mouse.
/// \par Errors
/// None; a missing mouse reads as 0 buttons.
void TVKMOUSE(Integer& mouseStatus);
/// Shows or hides the mouse cursor. The driver counts: two hides need two
/// shows.
///
/// \param[in] showCursor  0 hides, any other value shows.
/// \par Errors
/// None.
void MCURSORM(const Integer& showCursor);
/// Moves the mouse cursor to a cell, or reports where it is.
///
/// \param[in,out] row  with a negative locateMode, in: the cell's row from 1.
///   Otherwise out: y in driver coordinates (locateMode 0) or the row from 1
///   of the cell under the cursor (positive locateMode).
/// \param[in,out] column  the same for the column, or x.
/// \param[in] locateMode  negative moves the cursor (the driver keeps it
///   inside its range); 0 reports driver coordinates; positive reports the
///   cell.
/// \par Errors
/// None. With no mouse a report gives x and y 0, so row 1, column 1 in
/// cells.
void MLOCATIONM(Integer& row, Integer& column, const Integer& locateMode);
/// The whole virtual screen allowed again, the cursor at its centre (row
/// 13, column 41 of an 80 x 25 text screen).
void MCLEARM();
/// Reads the buttons.
///
/// \param[out] buttons  the button bits: bit 0 left, bit 1 right, bit 2
///   middle, set while down.
/// \par Errors
/// None; 0 with no mouse.
void MBUTTONM(Integer& buttons);
/// Presses (releases 0) or releases of one button since the last such ask,
/// where the last was, and the button bits now.
///
/// \param[out] row  where the cursor was at the last press or release: y,
///   or the row from 1, as coordMode chooses.
/// \param[out] column  x, or the column from 1, at that moment.
/// \param[out] eventCount  presses or releases of the button since the last
///   ask about it; the driver then counts from 0 again.
/// \param[in,out] button  in: the button, 0 left, 1 right, 2 middle; out:
///   the button bits at the call, as MBUTTONM gives them.
/// \param[in] releases  0 asks about presses, any other value about
///   releases.
/// \param[in] coordMode  0 reports driver coordinates, any other value
///   cells from 1.
/// \par Errors
/// None; zeros with no mouse.
void MPRESSRELM(Integer& row, Integer& column, Integer& eventCount, Integer& button, const Integer& releases,
                const Integer& coordMode);
/// Restricts the cursor to rowCount rows from topRow and columnCount columns
/// from leftColumn; a first row or column of 0 leaves that direction alone.
/// The next field edit sets the ranges back to the whole screen.
///
/// \param[in] topRow  the first row allowed, from 1; 0 keeps the vertical
///   range.
/// \param[in] leftColumn  the first column allowed, from 1; 0 keeps the
///   horizontal range.
/// \param[in] rowCount  the rows allowed, at least 1.
/// \param[in] columnCount  the columns allowed, at least 1.
/// \par Errors
/// None. The values go to the driver as computed, in 16 bits, untested.
void MBOUNDM(const Integer& topRow, const Integer& leftColumn, const Integer& rowCount, const Integer& columnCount);

// --- internal services -------------------------------------------------------

/// A position in driver coordinates.
struct MousePoint {
  std::uint16_t x = 0;  ///< 0 to 639 on the virtual screen
  std::uint16_t y = 0;  ///< 0 to 199
  /// Equal when both coordinates are.
  friend bool operator==(const MousePoint&, const MousePoint&) = default;
};

/// A cell, counted from 0.
struct MouseCell {
  std::uint16_t column = 0;  ///< from 0
  std::uint16_t row = 0;     ///< from 0
  /// Equal when both are.
  friend bool operator==(const MouseCell&, const MouseCell&) = default;
};

/// Resets the driver and stores the button count it reports, whatever it
/// is, as the new mouseState; a missing driver reads as 0 buttons.
/// \return the new mouseState.
Integer OVERIDEM();
/// The mouse state for a library routine: looks for the mouse the first
/// time, and with a usable mouse sets the ranges back to the whole screen.
/// \return the mouse state: a button count, kMouseNotLookedFor or
///   kMouseSwitchedOff.
Integer BASTVKM();
/// Vertical range 0 to 199, then horizontal range 0 to 639.
void RESETM2();
/// RESETM2, then the cursor to the centre, x 320, y 100.
void RESETM();
/// A cell in driver coordinates, each product in 16 bits.
/// \param column  the cell's column, from 0.
/// \param row  the cell's row, from 0.
/// \return the driver position of the cell's first unit.
MousePoint VIRTUALM(std::uint16_t column, std::uint16_t row);
/// The cell under a driver position.
/// \param x  driver x.
/// \param y  driver y.
/// \return the cell, from 0.
MouseCell CURSORM(std::uint16_t x, std::uint16_t y);
/// The horizontal range from left column to right column, both scaled: the
/// upper end is the first unit of the last cell allowed.
/// \param left  the first column allowed, from 0.
/// \param right  the last column allowed, from 0.
void XBOUNDM(std::uint16_t left, std::uint16_t right);
/// The vertical range from top row to bottom row, scaled the same way.
/// \param top  the first row allowed, from 0.
/// \param bottom  the last row allowed, from 0.
void YBOUNDM(std::uint16_t top, std::uint16_t bottom);

/// @}

}  // namespace fieldbox
FIELDBOX_API_END

#endif  // FIELDBOX_MOUSE_HPP
