// The mouse of a front end as the emulated driver sees it: the pointer over
// a cell of the text screen, in the driver's units for the video mode.
// Buttons go to the driver as they are (MouseDriver::press and release).
#ifndef FIELDBOX_CONSOLE_MOUSE_INPUT_HPP
#define FIELDBOX_CONSOLE_MOUSE_INPUT_HPP

#include "fieldbox/emulated_pc.hpp"
#include "fieldbox/export.h"

FIELDBOX_API_BEGIN
namespace fieldbox::console {

// The pointer over the cell (column, row), from 0. A cell off the screen
// counts as the nearest cell on it; a graphics mode counts as 80 columns.
void moveMouseToCell(EmulatedPc& pc, int column, int row);

}  // namespace fieldbox::console
FIELDBOX_API_END

#endif  // FIELDBOX_CONSOLE_MOUSE_INPUT_HPP
