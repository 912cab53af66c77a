// A frame of the emulated screen, read from the devices without a BIOS
// call so that showing the screen never shows up in a test's call log.
#include "fieldbox/console/screen_frame.hpp"

#include <utility>

namespace fieldbox::console {
namespace {

// Scan lines of a character: 8 on the colour modes' BIOS cursor scale, 14
// on the monochrome display.
constexpr std::uint8_t kColourCellHeight = 8;
constexpr std::uint8_t kMonochromeCellHeight = 14;

}  // namespace

std::uint16_t mouseUnitsAcross(std::uint16_t columns) {
  return static_cast<std::uint16_t>(columns != 0 && columns <= 40 ? 16 : 8);
}

ScreenFrame captureFrame(EmulatedPc& pc) {
  const Video& video = std::as_const(pc.video());
  ScreenFrame frame;
  frame.rows = video.rows();
  if (!video.textMode()) {
    // A graphics mode: the terminal shows a blank screen.
    frame.columns = 80;
    frame.cells.assign(static_cast<std::size_t>(frame.columns) * frame.rows, ScreenCell{' ', 0x07});
    return frame;
  }
  frame.columns = video.columns();
  frame.monochrome = video.mode() == kMonochromeMode;
  const std::uint8_t page = video.activePage();
  const std::span<const std::uint8_t> memory = video.memory(video.textSegment());
  const std::size_t base = video.pageOffset(page);
  const std::size_t count = static_cast<std::size_t>(frame.columns) * frame.rows;
  frame.cells.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = base + i * 2;
    frame.cells[i] = at + 1 < memory.size() ? ScreenCell{memory[at], memory[at + 1]} : ScreenCell{' ', 0x07};
  }

  const CursorInfo cursor = video.cursor(page);
  frame.cursorVisible = (cursor.startLine & kCursorHidden) == 0;
  frame.cursorRow = cursor.row;
  frame.cursorColumn = cursor.column;
  frame.cursorShape =
      cursorShapeOf(cursor.startLine, cursor.endLine, frame.monochrome ? kMonochromeCellHeight : kColourCellHeight);

  const MouseDriver& mouse = std::as_const(pc.mouseDriver());
  frame.mouseVisible = mouse.cursorVisible();
  const MousePosition position = mouse.position();
  frame.mouseColumn = static_cast<std::uint16_t>(position.x / mouseUnitsAcross(frame.columns));
  frame.mouseRow = static_cast<std::uint16_t>(position.y / kMouseUnitsDown);
  return frame;
}

}  // namespace fieldbox::console
