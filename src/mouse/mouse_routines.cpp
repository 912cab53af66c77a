// The BASIC mouse routines: thin layers over one or two driver functions,
// in cells counted from 1 or in driver coordinates. They neither read nor
// change mouseState, and call the driver whatever it says.
#include <cstdint>

#include "fieldbox/mouse.hpp"
#include "fieldbox/platform.hpp"

namespace fieldbox {

namespace {

struct Reported {
  Integer column = 0;
  Integer row = 0;
};

std::uint16_t word(Integer value) { return static_cast<std::uint16_t>(value); }

// A driver position as a BASIC routine reports it: unchanged for a
// coordMode of 0, else the cell under it counted from 1.
Reported positionForMode(std::uint16_t x, std::uint16_t y, Integer coordMode) {
  if (coordMode == 0) return {static_cast<Integer>(x), static_cast<Integer>(y)};
  const auto cell = CURSORM(x, y);
  return {static_cast<Integer>(static_cast<std::uint16_t>(cell.column + 1)),
          static_cast<Integer>(static_cast<std::uint16_t>(cell.row + 1))};
}

std::uint16_t fromOne(Integer value) { return static_cast<std::uint16_t>(word(value) - 1); }

}  // namespace

void MCURSORM(const Integer& showCursor) {
  if (showCursor != 0) {
    platform().mouseShowCursor();
  } else {
    platform().mouseHideCursor();
  }
}

void MLOCATIONM(Integer& row, Integer& column, const Integer& locateMode) {
  if (locateMode < 0) {
    const auto point = VIRTUALM(fromOne(column), fromOne(row));
    platform().mouseSetPosition(point.x, point.y);
    return;
  }
  const auto status = platform().mouseGetPosition();
  const auto reported = positionForMode(status.x, status.y, locateMode);
  column = reported.column;
  row = reported.row;
}

void MCLEARM() { RESETM(); }

void MBUTTONM(Integer& buttons) { buttons = static_cast<Integer>(platform().mouseGetPosition().buttons); }

void MPRESSRELM(Integer& row, Integer& column, Integer& eventCount, Integer& button, const Integer& releases,
                const Integer& coordMode) {
  const auto which = word(button);
  const auto events = releases == 0 ? platform().mouseGetPressInfo(which) : platform().mouseGetReleaseInfo(which);
  eventCount = static_cast<Integer>(events.count);
  button = static_cast<Integer>(events.buttons);
  // coordMode is read only now: a caller that passed one variable twice
  // sees the values just stored.
  const auto reported = positionForMode(events.x, events.y, coordMode);
  row = reported.row;
  column = reported.column;
}

void MBOUNDM(const Integer& topRow, const Integer& leftColumn, const Integer& rowCount, const Integer& columnCount) {
  if (topRow != 0) {
    const auto top = fromOne(topRow);
    YBOUNDM(top, static_cast<std::uint16_t>(top + fromOne(rowCount)));
  }
  if (leftColumn != 0) {
    const auto left = fromOne(leftColumn);
    XBOUNDM(left, static_cast<std::uint16_t>(left + fromOne(columnCount)));
  }
}

}  // namespace fieldbox
