// BOX: a framed box at the text cursor, drawn at once or opened in five
// steps, each a complete box over the last.
#include <algorithm>
#include <array>
#include <cstring>

#include "fieldbox/frame.hpp"
#include "fieldbox/platform.hpp"
#include "fieldbox/screen.hpp"
#include "screen/opening.hpp"

namespace fieldbox {

namespace {

constexpr std::size_t kTemplateLength = 9;
constexpr std::size_t kLineLimit = sizeof(STR);
constexpr int kOpeningSteps = 5;

using detail::opening::Offset;
using detail::opening::offsetBy;

enum class Growth : std::uint8_t { both, heightOnly, widthOnly };

struct Opening {
  Offset row;
  Offset column;
  Growth growth;
};

// By the low byte of a non-zero style; 0 and 10 to 255 open as 3 does.
constexpr std::array<Opening, 10> kOpenings = {{
    {Offset::none, Offset::none, Growth::both},        // 0: as 3
    {Offset::centre, Offset::centre, Growth::both},    // 1: from the centre
    {Offset::none, Offset::far, Growth::both},         // 2: from the top-right corner
    {Offset::none, Offset::none, Growth::both},        // 3: from the top-left corner
    {Offset::far, Offset::none, Growth::both},         // 4: from the bottom-left corner
    {Offset::far, Offset::far, Growth::both},          // 5: from the bottom-right corner
    {Offset::none, Offset::none, Growth::heightOnly},  // 6: down from the top edge
    {Offset::far, Offset::none, Growth::heightOnly},   // 7: up from the bottom edge
    {Offset::none, Offset::none, Growth::widthOnly},   // 8: right from the left edge
    {Offset::none, Offset::far, Growth::widthOnly},    // 9: left from the right edge
}};

// One line of a box in STR: the left end, innerWidth run characters and
// the right end, cells past the 80th dropped. Gives the cell count.
std::size_t assembleLine(const char* triple, std::uint8_t innerWidth) {
  std::size_t length = 0;
  STR[length++] = triple[0];
  const std::size_t run = std::min<std::size_t>(innerWidth, kLineLimit - length);
  std::memset(STR + length, triple[1], run);
  length += run;
  if (length < kLineLimit) STR[length++] = triple[2];
  return length;
}

void drawStep(const char* boxChars, std::uint16_t attribute, std::uint8_t top, std::uint8_t left, std::uint8_t stepRows,
              std::uint8_t stepColumns) {
  for (std::uint8_t line = 0; line < stepRows; ++line) {
    const char* triple = boxChars + (line == 0 ? 0 : line + 1 == stepRows ? 6 : 3);
    const std::size_t length = assembleLine(triple, stepColumns);
    const auto row = static_cast<std::uint8_t>(top + line);
    ZAPWRT(screenPosition(row, left), attribute, {STR, length});
  }
}

}  // namespace

void BOX(const Integer& innerHeight, const Integer& innerWidth, ConstString boxChars, const Integer& attribute,
         const Integer& style) {
  ZAPINI();
  if (boxChars.size() < kTemplateLength) return;

  // The step arithmetic is 8-bit: heights and widths are taken modulo 256.
  const auto fullHeight = static_cast<std::uint8_t>(innerHeight + 2);
  const auto fullColumns = static_cast<std::uint8_t>(innerWidth);
  const auto styleByte = static_cast<std::uint8_t>(style & 0xFF);
  const Opening& opening = style == 0 ? kOpenings[0] : kOpenings[styleByte < kOpenings.size() ? styleByte : 3];
  const auto attributeWord = static_cast<std::uint16_t>(attribute);

  int steps = 1;
  std::uint8_t stepRows = fullHeight;
  std::uint8_t stepColumns = fullColumns;
  std::uint8_t rowStep = 0;
  std::uint8_t columnStep = 0;
  if (style != 0) {
    steps = kOpeningSteps;
    columnStep = static_cast<std::uint8_t>(fullColumns / kOpeningSteps);
    stepColumns = static_cast<std::uint8_t>(fullColumns % kOpeningSteps);
    rowStep = static_cast<std::uint8_t>(fullHeight / kOpeningSteps);
    stepRows = static_cast<std::uint8_t>(fullHeight % kOpeningSteps);
    if (opening.growth == Growth::heightOnly) {
      columnStep = 0;
      stepColumns = fullColumns;
    }
    if (opening.growth == Growth::widthOnly) {
      rowStep = 0;
      stepRows = fullHeight;
    }
  }

  Platform& machine = platform();
  for (int step = 0; step < steps; ++step) {
    stepColumns = static_cast<std::uint8_t>(stepColumns + columnStep);
    stepRows = static_cast<std::uint8_t>(stepRows + rowStep);
    if (stepRows < 2) continue;
    const CursorInfo cursor = machine.videoGetCursorPositionAndShape(machine.videoGetCurrentMode().activePage);
    const auto top = static_cast<std::uint8_t>(cursor.row + offsetBy(opening.row, fullHeight, stepRows));
    const auto left = static_cast<std::uint8_t>(cursor.column + offsetBy(opening.column, fullColumns, stepColumns));
    drawStep(boxChars.data(), attributeWord, top, left, stepRows, stepColumns);
  }
}

}  // namespace fieldbox
