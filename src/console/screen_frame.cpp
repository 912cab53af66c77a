// A frame of the emulated screen, read from the devices without a BIOS
// call so that showing the screen never shows up in a test's call log.
#include "console/screen_frame.hpp"

#include <algorithm>
#include <cstring>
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
  ScreenFrame frame;
  captureFrame(pc, frame);
  return frame;
}

void captureFrame(EmulatedPc& pc, ScreenFrame& frame) {
  const Video& video = std::as_const(pc.video());
  frame.rows = video.rows();
  frame.cursorVisible = false;
  frame.mouseVisible = false;
  if (!video.textMode()) {
    // A graphics mode: the terminal shows a blank screen.
    frame.columns = 80;
    frame.monochrome = false;
    frame.cells.assign(static_cast<std::size_t>(frame.columns) * frame.rows, ScreenCell{' ', 0x07});
    return;
  }
  frame.columns = video.columns();
  frame.monochrome = video.mode() == kMonochromeMode;
  const std::uint8_t page = video.activePage();
  const std::span<const std::uint8_t> memory = video.memory(video.textSegment());
  const std::size_t base = video.pageOffset(page);
  const std::size_t count = static_cast<std::size_t>(frame.columns) * frame.rows;
  frame.cells.resize(count);
  // Screen memory holds the cells as the frame does, character then
  // attribute: the part of the page the memory holds is copied at once.
  const std::size_t inMemory = base < memory.size() ? std::min(count, (memory.size() - base) / 2) : 0;
  if (inMemory > 0) std::memcpy(frame.cells.data(), memory.data() + base, inMemory * sizeof(ScreenCell));
  std::fill(frame.cells.begin() + static_cast<std::ptrdiff_t>(inMemory), frame.cells.end(), ScreenCell{' ', 0x07});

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
}

}  // namespace fieldbox::console
