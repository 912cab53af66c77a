// The BASIC mouse routines, each with the driver calls it makes, in
// 80 x 25 text unless a test sets another mode.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "fieldbox/c/mouse.h"
#include "fieldbox/mouse.hpp"
#include "mouse/mouse_fixture.hpp"
#include "support/arity.hpp"

namespace fieldbox::test {
namespace {

// Drives the BASIC mouse routines against the emulated machine's mouse driver and compares both
// the values they return and the exact driver calls they cause. A MouseCall holds the driver
// function number and two arguments, so the status query below has none to pass. The driver
// records calls in order until takeCalls() hands them over and empties the list, so each check
// covers the calls since the one before. Tests place the mouse or its buttons directly on the
// driver, then run a routine. The last test repeats the routines through the C functions.
constexpr MouseCall kStatus{3, 0, 0};

class MouseRoutinesTest : public MouseTest {
 protected:
  MouseRoutinesTest() {
    setMode(3);
    // Empties the record after the mode is set, so the first takeCalls() in a test starts with
    // that test's own calls.
    pc.mouseDriver().clearCalls();
  }
  // The cell under the cursor, from 1, as a program reads it.
  MouseCell cellNow() {
    // This read is itself a status call and lands in the record, so tests check takeCalls() before
    // asking for the cell. MLOCATIONM takes row first, while MouseCell holds column first.
    Integer row = 0;
    Integer column = 0;
    MLOCATIONM(row, column, 1);
    return {static_cast<std::uint16_t>(column), static_cast<std::uint16_t>(row)};
  }
};

TEST_F(MouseRoutinesTest, EachTakesTheArgumentsOfItsTableRow) {
  EXPECT_ARITY(MCURSORM);
  EXPECT_ARITY(MLOCATIONM);
  EXPECT_ARITY(MCLEARM);
  EXPECT_ARITY(MBUTTONM);
  EXPECT_ARITY(MPRESSRELM);
  EXPECT_ARITY(MBOUNDM);
}

TEST_F(MouseRoutinesTest, MlocationmMovesToACellAndLeavesTheArguments) {
  Integer row = 10;
  Integer column = 20;
  MLOCATIONM(row, column, -1);
  // Cells count from 1 and are 8 units wide and high here: (20 - 1) x 8 = 152 and (10 - 1) x 8 =
  // 72. The call carries x before y, the reverse of the routine's arguments.
  EXPECT_EQ(takeCalls(), (std::vector<MouseCall>{{4, 152, 72}}));
  EXPECT_EQ(row, 10);
  EXPECT_EQ(column, 20);
  EXPECT_EQ(pc.mouseDriver().position().x, 152);
  EXPECT_EQ(pc.mouseDriver().position().y, 72);
}

TEST_F(MouseRoutinesTest, MlocationmReportsCellsOrDriverCoordinates) {
  struct Case {
    MousePoint driver;
    Integer locateMode;
    Integer row;
    Integer column;
  };
  // Mode 0 gives the raw coordinates and any other mode here, 7 included, gives cells. Division
  // drops the remainder: 159 / 8 = 19, plus 1 is column 20, the same cell as 152.
  const Case cases[] = {
      {{152, 72}, 1, 10, 20}, {{152, 72}, 0, 72, 152}, {{159, 79}, 1, 10, 20},
      {{159, 79}, 7, 10, 20}, {{0, 0}, 1, 1, 1},       {{639, 199}, 0, 199, 639},
  };
  for (const Case& c : cases) {
    pc.mouseDriver().moveTo(c.driver.x, c.driver.y);
    Integer row = -5;
    Integer column = -5;
    MLOCATIONM(row, column, c.locateMode);
    EXPECT_EQ(row, c.row) << c.driver.x << "," << c.driver.y << " mode " << c.locateMode;
    EXPECT_EQ(column, c.column) << c.driver.x << "," << c.driver.y << " mode " << c.locateMode;
    EXPECT_EQ(takeCalls(), (std::vector<MouseCall>{kStatus}));
  }
}

TEST_F(MouseRoutinesTest, MlocationmScalesByTheVideoMode) {
  struct Case {
    std::uint8_t mode;
    Integer row;
    Integer column;
    MouseCall call;
  };
  // In 40 columns a cell is 16 units wide, so column 40 gives 39 x 16 = 624. Mode 4 counts pixels,
  // with x doubled: (160 - 1) x 2 = 318, while row 100 gives 99. Mode 13h leaves x undoubled at
  // 159.
  const Case cases[] = {
      {1, 1, 40, {4, 624, 0}},
      {4, 100, 160, {4, 318, 99}},
      {0x13, 100, 160, {4, 159, 99}},
  };
  for (const Case& c : cases) {
    setMode(c.mode);
    Integer row = c.row;
    Integer column = c.column;
    MLOCATIONM(row, column, -1);
    EXPECT_EQ(takeCalls(), (std::vector<MouseCall>{c.call})) << "mode " << int{c.mode};
  }
}

TEST_F(MouseRoutinesTest, MlocationmToRowZeroLandsOnTheTopEdge) {
  Integer row = 0;
  Integer column = 0;
  MLOCATIONM(row, column, -1);
  // (0 - 1) x 8 wraps to 0xFFF8, which the driver takes as -8.
  EXPECT_EQ(takeCalls(), (std::vector<MouseCall>{{4, 0xFFF8, 0xFFF8}}));
  EXPECT_EQ(pc.mouseDriver().position().x, 0);
  EXPECT_EQ(pc.mouseDriver().position().y, 0);
}

TEST_F(MouseRoutinesTest, MboundmSetsTheVerticalThenTheHorizontalRange) {
  MBOUNDM(5, 10, 3, 20);
  // Rows 5 to 7 give 4 x 8 = 32 to 6 x 8 = 48; columns 10 to 29 give 9 x 8 = 72 to 28 x 8 = 224.
  // The moves to the screen corners below are held to these limits.
  EXPECT_EQ(takeCalls(), (std::vector<MouseCall>{{8, 32, 48}, {7, 72, 224}}));
  pc.mouseDriver().moveTo(0, 0);
  EXPECT_EQ(cellNow(), (MouseCell{10, 5}));
  pc.mouseDriver().moveTo(639, 199);
  EXPECT_EQ(cellNow(), (MouseCell{29, 7}));
}

TEST_F(MouseRoutinesTest, MboundmWithAZeroStartLeavesThatDirection) {
  MBOUNDM(0, 10, 0, 20);
  EXPECT_EQ(takeCalls(), (std::vector<MouseCall>{{7, 72, 224}}));
  MBOUNDM(5, 0, 3, 20);
  EXPECT_EQ(takeCalls(), (std::vector<MouseCall>{{8, 32, 48}}));
  // The second call skipped the horizontal direction, so the range from the first call still
  // stands.
  EXPECT_EQ(pc.mouseDriver().horizontalRange(), (MouseRange{72, 224}));
}

TEST_F(MouseRoutinesTest, MboundmPassesAZeroCountUnchangedAndTheDriverSwapsIt) {
  MBOUNDM(5, 10, 0, -1);
  // Bottom row 4 + (0 - 1) = 3; right column 9 + (-1 - 1) = 7.
  EXPECT_EQ(takeCalls(), (std::vector<MouseCall>{{8, 32, 24}, {7, 72, 56}}));
  EXPECT_EQ(pc.mouseDriver().verticalRange(), (MouseRange{24, 32}));
  EXPECT_EQ(pc.mouseDriver().horizontalRange(), (MouseRange{56, 72}));
}

TEST_F(MouseRoutinesTest, MpressrelmCountsPressesSinceTheLastAsk) {
  pc.mouseDriver().moveTo(300, 150);
  pc.mouseDriver().press(kMouseButtonLeft);
  pc.mouseDriver().release(kMouseButtonLeft);
  pc.mouseDriver().moveTo(36, 18);  // row 3, column 5 from 1
  pc.mouseDriver().press(kMouseButtonLeft);
  pc.mouseDriver().press(kMouseButtonRight);

  Integer row = 0, column = 0, count = 0, button = 0;
  // Button 0 asks for the left one. Both presses are counted, but the position is that of the
  // last: 18 / 8 + 1 = 3 and 36 / 8 + 1 = 5.
  MPRESSRELM(row, column, count, button, 0, 1);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(row, 3);
  EXPECT_EQ(column, 5);
  EXPECT_EQ(button, 0b011);  // the buttons down at the call
  EXPECT_EQ(takeCalls(), (std::vector<MouseCall>{{5, 0, 0}}));

  // The button argument is overwritten with the button bits, so it must be set again before each
  // call. The count is now 0 because the previous call used it up.
  button = 0;
  MPRESSRELM(row, column, count, button, 0, 1);
  EXPECT_EQ(count, 0);

  button = 0;
  // Releases are counted apart from presses. The position is where the release happened, (300,
  // 150), not where the mouse is now, and coordMode 0 leaves it unscaled.
  MPRESSRELM(row, column, count, button, 1, 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(row, 150);
  EXPECT_EQ(column, 300);
  EXPECT_EQ(takeCalls(), (std::vector<MouseCall>{{5, 0, 0}, {6, 0, 0}}));

  button = 1;
  // Any nonzero value asks for releases, so -4 calls function 6. Button 1 is the right one, still
  // held down, hence a count of 0.
  MPRESSRELM(row, column, count, button, -4, 3);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(takeCalls(), (std::vector<MouseCall>{{6, 1, 0}}));
}

TEST_F(MouseRoutinesTest, MpressrelmReadsCoordModeAfterStoringTheButtonBits) {
  pc.mouseDriver().moveTo(36, 18);
  pc.mouseDriver().press(kMouseButtonLeft);
  Integer row = 0, column = 0, count = 0, button = 0;
  // button doubles as coordMode: it holds the bits (1) by the conversion.
  MPRESSRELM(row, column, count, button, 0, button);
  // Had coordMode been read on entry it would be 0, and the raw 18 and 36 would come back instead.
  EXPECT_EQ(row, 3);
  EXPECT_EQ(column, 5);
}

TEST_F(MouseRoutinesTest, McursormIsCountedByTheDriver) {
  MCURSORM(1);
  EXPECT_TRUE(pc.mouseDriver().cursorVisible());
  // Two hides need two shows: after the single show that follows, one hide is still outstanding.
  MCURSORM(0);
  MCURSORM(0);
  MCURSORM(1);
  EXPECT_FALSE(pc.mouseDriver().cursorVisible());
  MCURSORM(256);  // the whole word is tested
  EXPECT_TRUE(pc.mouseDriver().cursorVisible());
  EXPECT_EQ(takeCalls(), (std::vector<MouseCall>{{1, 0, 0}, {2, 0, 0}, {2, 0, 0}, {1, 0, 0}, {1, 0, 0}}));
}

TEST_F(MouseRoutinesTest, MclearmAllowsTheWholeScreenAndCentresTheCursor) {
  MBOUNDM(5, 10, 3, 20);
  takeCalls();
  MCLEARM();
  // The ranges are widened before the move. Under the old horizontal limit of 224, a move to 320
  // would stop short of the centre.
  EXPECT_EQ(takeCalls(), (std::vector<MouseCall>{{8, 0, 199}, {7, 0, 639}, {4, 320, 100}}));
  EXPECT_EQ(cellNow(), (MouseCell{41, 13}));
  pc.mouseDriver().moveTo(639, 199);
  EXPECT_EQ(cellNow(), (MouseCell{80, 25}));
}

TEST_F(MouseRoutinesTest, MbuttonmGivesTheButtonBits) {
  pc.mouseDriver().setButtonCount(3);
  pc.mouseDriver().press(kMouseButtonRight);
  pc.mouseDriver().press(kMouseButtonMiddle);
  Integer buttons = -1;
  MBUTTONM(buttons);
  // The right button is bit value 2 and the middle one 4, together 6.
  EXPECT_EQ(buttons, 0b110);
  EXPECT_EQ(takeCalls(), (std::vector<MouseCall>{kStatus}));
}

TEST_F(MouseRoutinesTest, WithNoDriverTheRoutinesReportZeros) {
  pc.mouseDriver().setInstalled(false);
  Integer row = 9, column = 9;
  MLOCATIONM(row, column, 1);
  // A position of 0 still goes through the cell conversion, 0 / 8 + 1, so cell mode reports 1
  // rather than 0.
  EXPECT_EQ(row, 1);
  EXPECT_EQ(column, 1);
  MLOCATIONM(row, column, 0);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(column, 0);
  Integer buttons = 9;
  MBUTTONM(buttons);
  EXPECT_EQ(buttons, 0);
  Integer count = 9, button = 0;
  MPRESSRELM(row, column, count, button, 0, 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(button, 0);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(column, 0);
}

TEST_F(MouseRoutinesTest, TheRoutinesCallTheDriverWhenTheLibraryHasSwitchedItOff) {
  Integer status = -1;
  TVKMOUSE(status);
  MCURSORM(1);
  EXPECT_TRUE(pc.mouseDriver().cursorVisible());
  // TVKMOUSE adds nothing to the record; the show call is the only one.
  EXPECT_EQ(takeCalls(), (std::vector<MouseCall>{{1, 0, 0}}));
}

TEST_F(MouseRoutinesTest, TheCBindingPassesEveryArgumentByPointer) {
  int16_t row = 10, column = 20, mode = -1;
  ::MLOCATIONM(&row, &column, &mode);
  mode = 1;
  // Cleared so that the 10 and 20 checked below must come from the driver's position, not from the
  // values passed in.
  row = 0;
  column = 0;
  ::MLOCATIONM(&row, &column, &mode);
  EXPECT_EQ(row, 10);
  EXPECT_EQ(column, 20);
  int16_t top = 5, left = 10, rows = 3, columns = 20;
  ::MBOUNDM(&top, &left, &rows, &columns);
  ::MCLEARM();
  int16_t show = 1;
  ::MCURSORM(&show);
  int16_t buttons = -1;
  ::MBUTTONM(&buttons);
  int16_t count = 0, button = 0, releases = 0, coordMode = 0;
  ::MPRESSRELM(&row, &column, &count, &button, &releases, &coordMode);
  EXPECT_EQ(takeCalls(), (std::vector<MouseCall>{{4, 152, 72},
                                                 kStatus,
                                                 {8, 32, 48},
                                                 {7, 72, 224},
                                                 {8, 0, 199},
                                                 {7, 0, 639},
                                                 {4, 320, 100},
                                                 {1, 0, 0},
                                                 kStatus,
                                                 {5, 0, 0}}));
  // No button was pressed, so the starting -1 must have been replaced through the pointer.
  EXPECT_EQ(buttons, 0);
}

}  // namespace
}  // namespace fieldbox::test
