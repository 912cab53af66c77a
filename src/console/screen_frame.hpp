// What a front end shows of the emulated PC: the active page of the text
// mode from screen memory, the BIOS cursor of that page, and the mouse
// driver's text cursor while the driver shows it.
#ifndef FIELDBOX_SRC_CONSOLE_SCREEN_FRAME_HPP
#define FIELDBOX_SRC_CONSOLE_SCREEN_FRAME_HPP

#include "console/screen_writer.hpp"
#include "fieldbox/emulated_pc.hpp"

namespace fieldbox::console {

ScreenFrame captureFrame(EmulatedPc& pc);
// The same into a frame kept between calls, whose cells are reused: a
// front end that shows every frame allocates nothing for it.
void captureFrame(EmulatedPc& pc, ScreenFrame& frame);

// The mouse driver's units per character cell across: 640 over the mode's
// columns (8 for 80 columns, 16 for 40); down it is always 8.
std::uint16_t mouseUnitsAcross(std::uint16_t columns);
inline constexpr std::uint16_t kMouseUnitsDown = 8;

}  // namespace fieldbox::console

#endif  // FIELDBOX_SRC_CONSOLE_SCREEN_FRAME_HPP
