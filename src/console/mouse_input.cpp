// A screen cell to the driver's position.
#include "fieldbox/console/mouse_input.hpp"

#include <algorithm>

#include "fieldbox/console/screen_frame.hpp"

namespace fieldbox::console {
namespace {

// Matches the 80-column blank frame that captureFrame produces in graphics modes.
constexpr std::uint16_t kGraphicsColumns = 80;

}  // namespace

void moveMouseToCell(EmulatedPc& pc, int column, int row) {
  const Video& video = pc.video();
  const std::uint16_t columns = video.textMode() ? video.columns() : kGraphicsColumns;
  // The inner max keeps the upper bound at 0 when there are no columns, since std::clamp needs low
  // <= high.
  const auto cellColumn = static_cast<std::uint16_t>(std::clamp(column, 0, std::max(columns - 1, 0)));
  const auto cellRow = static_cast<std::uint16_t>(std::clamp(row, 0, std::max(video.rows() - 1, 0)));
  // Column 39 of 40 gives 39 * 16 = 624; column 79 of 80 gives 79 * 8 = 632.
  pc.mouseDriver().moveTo(static_cast<std::uint16_t>(cellColumn * mouseUnitsAcross(columns)),
                          static_cast<std::uint16_t>(cellRow * kMouseUnitsDown));
}

}  // namespace fieldbox::console
