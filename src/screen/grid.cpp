// GRID and GRIDSPAN: a ruled table frame at the text cursor, drawn at once
// or opened in seven steps, and the screen span of a list of sizes.
#include <algorithm>
#include <array>
#include <cstring>

#include "fieldbox/frame.hpp"
#include "fieldbox/platform.hpp"
#include "fieldbox/screen.hpp"
#include "screen/opening.hpp"

namespace fieldbox {

namespace {

constexpr std::size_t kTemplateLength = 16;
constexpr std::size_t kLineLimit = sizeof(STR);
constexpr int kOpeningSteps = 7;
// The step arithmetic is 8-bit: beyond these a grid has no defined look.
constexpr std::uint64_t kMaxHeight = 254;
constexpr std::uint64_t kMaxOpeningWidth = 255;

// The four groups of the template: left end, run, junction, right end.
enum Group : std::size_t { kTopBorder = 0, kCellLine = 4, kRowSeparator = 8, kBottomBorder = 12 };
constexpr std::size_t kLeftEnd = 0;
constexpr std::size_t kRun = 1;
constexpr std::size_t kJunction = 2;
constexpr std::size_t kRightEnd = 3;

using detail::opening::Offset;
using detail::opening::offsetBy;

struct Anchor {
  Offset row;
  Offset column;
};

// By the low byte of a non-zero style; 0 and 6 to 255 open as 3 does.
constexpr std::array<Anchor, 6> kAnchors = {{
    {Offset::none, Offset::none},      // 0: as 3
    {Offset::centre, Offset::centre},  // 1: centre
    {Offset::none, Offset::far},       // 2: top-right corner
    {Offset::none, Offset::none},      // 3: top-left corner
    {Offset::far, Offset::none},       // 4: bottom-left corner
    {Offset::far, Offset::far},        // 5: bottom-right corner
}};

// The sizes of a list: its elements before the first negative one. A list
// with no negative element ends with its array.
ConstIntegerArray sizesOf(ConstIntegerArray list) {
  const auto end = std::find_if(list.begin(), list.end(), [](Integer size) { return size < 0; });
  return list.first(static_cast<std::size_t>(end - list.begin()));
}

// The span as wide as it truly is, for the limits GRID keeps to.
std::uint64_t trueSpan(ConstIntegerArray sizes) {
  std::uint64_t total = 1;
  for (const Integer size : sizes) total += static_cast<std::uint64_t>(size) + 1;
  return sizes.empty() ? 2 : total;
}

// The shown part of one full line, assembled in STR: the full line's cells
// before leftPart and from fullWidth - rightPart on, in order, at most 80.
// The full line itself is never stored, so a line wider than STR still
// shows its own right end.
class ShownLine {
 public:
  ShownLine(std::uint64_t leftPart, std::uint64_t rightStart) : leftPart_(leftPart), rightStart_(rightStart) {}

  // n cells of c at the next places of the full line.
  void put(char c, std::uint64_t n) {
    keep(c, cell_, std::min(cell_ + n, leftPart_));
    keep(c, std::max(cell_, rightStart_), cell_ + n);
    cell_ += n;
  }
  bool full() const { return length_ == kLineLimit; }
  std::size_t length() const { return length_; }

 private:
  void keep(char c, std::uint64_t from, std::uint64_t to) {
    if (from >= to) return;
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(to - from, kLineLimit - length_));
    std::memset(STR + length_, c, count);
    length_ += count;
  }

  std::uint64_t leftPart_;
  std::uint64_t rightStart_;
  std::uint64_t cell_ = 0;
  std::size_t length_ = 0;
};

struct Layout {
  const char* gridChars;
  ConstIntegerArray rows;
  ConstIntegerArray columns;
  std::uint64_t fullWidth;
  std::uint16_t attribute;
};

std::size_t assembleLine(const Layout& grid, Group group, std::uint64_t leftPart, std::uint64_t rightPart) {
  const char* chars = grid.gridChars + group;
  ShownLine line(leftPart, grid.fullWidth - rightPart);
  line.put(chars[kLeftEnd], 1);
  for (std::size_t column = 0; column < grid.columns.size() && !line.full(); ++column) {
    if (column > 0) line.put(chars[kJunction], 1);
    line.put(chars[kRun], static_cast<std::uint64_t>(grid.columns[column]));
  }
  line.put(chars[kRightEnd], 1);
  return line.length();
}

// The top border, then cell lines and row separators while innerAllowance
// lasts, then the bottom border, on rows from top down.
void drawStep(const Layout& grid, std::uint8_t top, std::uint8_t left, std::uint64_t innerAllowance,
              std::uint64_t leftPart, std::uint64_t rightPart) {
  std::uint8_t row = top;
  const auto drawLine = [&](Group group) {
    const std::size_t length = assembleLine(grid, group, leftPart, rightPart);
    ZAPWRT(screenPosition(row, left), grid.attribute, {STR, length});
    row = static_cast<std::uint8_t>(row + 1);
  };
  drawLine(kTopBorder);
  for (std::size_t i = 0; i < grid.rows.size() && innerAllowance > 0; ++i) {
    for (Integer line = 0; line < grid.rows[i] && innerAllowance > 0; ++line, --innerAllowance) drawLine(kCellLine);
    if (i + 1 < grid.rows.size() && innerAllowance > 0) {
      drawLine(kRowSeparator);
      --innerAllowance;
    }
  }
  drawLine(kBottomBorder);
}

}  // namespace

void GRIDSPAN(ConstIntegerArray sizes, Integer& span) {
  std::uint16_t total = 1;
  for (const Integer size : sizesOf(sizes)) total = static_cast<std::uint16_t>(total + size + 1);
  if (total == 1) total = 2;
  span = static_cast<Integer>(total);
}

void GRID(ConstIntegerArray rowHeights, ConstIntegerArray columnWidths, ConstString gridChars, const Integer& attribute,
          const Integer& style) {
  ZAPINI();
  if (gridChars.size() < kTemplateLength) return;

  const Layout grid{gridChars.data(), sizesOf(rowHeights), sizesOf(columnWidths), trueSpan(sizesOf(columnWidths)),
                    static_cast<std::uint16_t>(attribute)};
  const std::uint64_t height = trueSpan(grid.rows);
  if (height > kMaxHeight) return;
  Platform& machine = platform();
  const auto currentCursor = [&machine] {
    return machine.videoGetCursorPositionAndShape(machine.videoGetCurrentMode().activePage);
  };

  if (style == 0) {
    // Every line in full, cut after its 80th cell however wide it is.
    const CursorInfo cursor = currentCursor();
    drawStep(grid, cursor.row, cursor.column, height, grid.fullWidth, 0);
    return;
  }
  if (grid.fullWidth > kMaxOpeningWidth) return;

  const auto fullWidth = static_cast<std::uint8_t>(grid.fullWidth);
  const auto fullHeight = static_cast<std::uint8_t>(height);
  const auto styleByte = static_cast<std::uint8_t>(style & 0xFF);
  const Anchor& anchor = kAnchors[styleByte < kAnchors.size() ? styleByte : 3];

  const auto widthStep = static_cast<std::uint8_t>(fullWidth / kOpeningSteps);
  const auto widthRest = static_cast<std::uint8_t>(fullWidth % kOpeningSteps);
  auto leftPart = static_cast<std::uint8_t>((widthRest + 1) / 2);
  auto rightPart = static_cast<std::uint8_t>(widthRest / 2);
  const auto leftGrowth = static_cast<std::uint8_t>((widthStep + 1) / 2);
  const auto rightGrowth = static_cast<std::uint8_t>(widthStep / 2);
  auto stepRows = static_cast<std::uint8_t>(fullHeight % kOpeningSteps);
  const auto rowStep = static_cast<std::uint8_t>(fullHeight / kOpeningSteps);

  for (int step = 0; step < kOpeningSteps; ++step) {
    leftPart = static_cast<std::uint8_t>(leftPart + leftGrowth);
    rightPart = static_cast<std::uint8_t>(rightPart + rightGrowth);
    stepRows = static_cast<std::uint8_t>(stepRows + rowStep);
    const auto visibleWidth = static_cast<std::uint8_t>(leftPart + rightPart);
    if (stepRows < 2) continue;
    const CursorInfo cursor = currentCursor();
    const auto top = static_cast<std::uint8_t>(cursor.row + offsetBy(anchor.row, fullHeight, stepRows));
    const auto left = static_cast<std::uint8_t>(cursor.column + offsetBy(anchor.column, fullWidth, visibleWidth));
    drawStep(grid, top, left, static_cast<std::uint64_t>(stepRows - 2), leftPart, rightPart);
  }
}

}  // namespace fieldbox
