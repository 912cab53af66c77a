// The mouse layer: mouseState through TVKMOUSE, OVERIDEM and BASTVKM with
// the driver calls each makes, and the scales by video mode.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "fieldbox/c/mouse.h"
#include "fieldbox/mouse.hpp"
#include "mouse/mouse_fixture.hpp"
#include "support/arity.hpp"

namespace fieldbox::test {
namespace {

// The first value of a call is the driver's function number: 0 resets, 4 moves the cursor, 7 sets
// the horizontal range and 8 the vertical one. The other two are its arguments.
constexpr MouseCall kReset{0, 0, 0};
constexpr MouseCall kWholeHeight{8, 0, 199};
constexpr MouseCall kWholeWidth{7, 0, 639};

using MouseLayerTest = MouseTest;

TEST_F(MouseLayerTest, TvkmouseTakesOneArgument) { EXPECT_ARITY(TVKMOUSE); }

// The first call finds the state at -1, not looked for, so it resets the driver and stores the
// button count, 2. Later calls skip the reset but set both ranges again, vertical first.
TEST_F(MouseLayerTest, TheFirstBastvkmResetsThenSetsVerticalAndHorizontalRanges) {
  pc.mouseDriver().setHorizontalRange(100, 200);
  pc.mouseDriver().setVerticalRange(10, 20);
  pc.mouseDriver().clearCalls();
  EXPECT_EQ(BASTVKM(), 2);
  EXPECT_EQ(takeCalls(), (std::vector<MouseCall>{kReset, kWholeHeight, kWholeWidth}));
  EXPECT_EQ(BASTVKM(), 2);
  EXPECT_EQ(takeCalls(), (std::vector<MouseCall>{kWholeHeight, kWholeWidth}));
  // The ranges an MBOUNDM set are lifted, and the cursor is neither moved
  // nor shown.
  pc.mouseDriver().setHorizontalRange(100, 200);
  // The position lies inside both the old and the new ranges, so x stays 150 unless BASTVKM moves
  // the cursor itself.
  pc.mouseDriver().moveTo(150, 50);
  BASTVKM();
  EXPECT_EQ(pc.mouseDriver().horizontalRange(), (MouseRange{0, 639}));
  EXPECT_EQ(pc.mouseDriver().position().x, 150);
  EXPECT_FALSE(pc.mouseDriver().cursorVisible());
}

TEST_F(MouseLayerTest, SwitchingOffGivesMinusTwoAndBastvkmThenCallsNothing) {
  BASTVKM();
  Integer status = -1;
  TVKMOUSE(status);
  EXPECT_EQ(status, -2);
  takeCalls();
  EXPECT_EQ(BASTVKM(), -2);
  EXPECT_TRUE(takeCalls().empty());
  // Any other value resets again, from -2 too, without setting ranges.
  status = 0;
  TVKMOUSE(status);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(takeCalls(), (std::vector<MouseCall>{kReset}));
  // The reset left 2 as the state, so BASTVKM goes straight to the ranges.
  EXPECT_EQ(BASTVKM(), 2);
  EXPECT_EQ(takeCalls(), (std::vector<MouseCall>{kWholeHeight, kWholeWidth}));
}

TEST_F(MouseLayerTest, WithNoDriverTheStateIsZeroAndNoRangesAreSet) {
  pc.mouseDriver().setInstalled(false);
  for (const Integer asked : {Integer{0}, Integer{5}}) {
    Integer status = asked;
    TVKMOUSE(status);
    EXPECT_EQ(status, 0) << asked;
  }
  // Drops the calls made by TVKMOUSE, so that the empty list speaks for BASTVKM alone.
  takeCalls();
  EXPECT_EQ(BASTVKM(), 0);
  EXPECT_TRUE(takeCalls().empty());
}

// A state of 0 means that a driver was looked for and not found. It differs from -1, so the second
// call does not reset again.
TEST_F(MouseLayerTest, AFreshLibraryWithNoDriverResetsOnceAndStopsAtZero) {
  pc.mouseDriver().setInstalled(false);
  EXPECT_EQ(BASTVKM(), 0);
  EXPECT_EQ(BASTVKM(), 0);
  EXPECT_EQ(takeCalls(), (std::vector<MouseCall>{kReset}));
}

// 0xFFFF stored in a signed 16-bit Integer is -1, the same value as not looked for. Each BASTVKM
// therefore resets again and returns before setting ranges.
TEST_F(MouseLayerTest, AButtonCountOf0xFFFFLeavesTheStateNotLookedFor) {
  pc.mouseDriver().setButtonCount(0xFFFF);
  EXPECT_EQ(BASTVKM(), -1);
  EXPECT_EQ(BASTVKM(), -1);
  EXPECT_EQ(takeCalls(), (std::vector<MouseCall>{kReset, kReset}));
  Integer status = 3;
  TVKMOUSE(status);
  EXPECT_EQ(status, -1);
}

TEST_F(MouseLayerTest, OveridemEndsASwitchOffAndStoresTheCount) {
  Integer status = -1;
  TVKMOUSE(status);
  pc.mouseDriver().setButtonCount(3);
  EXPECT_EQ(OVERIDEM(), 3);
  EXPECT_EQ(BASTVKM(), 3);
  // The single reset is OVERIDEM's. Switching off made no driver call, and BASTVKM added only the
  // ranges.
  EXPECT_EQ(takeCalls(), (std::vector<MouseCall>{kReset, kWholeHeight, kWholeWidth}));
}

TEST_F(MouseLayerTest, TvkmouseLeavesTheRangesAsTheResetLeavesThem) {
  Integer status = 1;
  TVKMOUSE(status);
  EXPECT_EQ(takeCalls(), (std::vector<MouseCall>{kReset}));
  EXPECT_EQ(pc.mouseDriver().position().x, 320);
}

TEST_F(MouseLayerTest, ReloadPutsTheStateBackToNotLookedFor) {
  Integer status = -1;
  TVKMOUSE(status);
  // Without the reload the state would still be -2 and BASTVKM would call nothing.
  reloadLibrary();
  takeCalls();
  EXPECT_EQ(BASTVKM(), 2);
  EXPECT_EQ(takeCalls().front(), kReset);
}

// RESETM makes no driver reset here. The ranges come first, so that an older, narrower range
// cannot hold the cursor away from the centre.
TEST_F(MouseLayerTest, ResetmSetsTheWholeScreenThenCentres) {
  RESETM();
  EXPECT_EQ(takeCalls(), (std::vector<MouseCall>{kWholeHeight, kWholeWidth, {4, 320, 100}}));
}

struct ScaleCase {
  std::uint8_t mode;
  MousePoint point;
  MouseCell cell;
};

// Positions are divided and rounded down. In mode 3 both axes use 8, so 639 gives 79 and 199 gives
// 24. Mode 1 divides x by 16, so 624 gives 39. Mode 4 halves x only, so 101 gives 50, and modes 6,
// 8 and above pass through unchanged.
TEST_F(MouseLayerTest, CursormTurnsDriverPositionsIntoCellsByMode) {
  const ScaleCase cases[] = {
      {3, {639, 199}, {79, 24}},      {3, {0, 0}, {0, 0}},
      {1, {624, 7}, {39, 0}},         {1, {639, 199}, {39, 24}},
      {4, {101, 37}, {50, 37}},       {6, {101, 37}, {101, 37}},
      {7, {639, 199}, {79, 24}},      {8, {123, 45}, {123, 45}},
      {0x13, {639, 199}, {639, 199}}, {0x83, {17, 9}, {17, 9}},
      {0xFF, {639, 199}, {639, 199}},
  };
  for (const ScaleCase& c : cases) {
    setMode(c.mode);
    EXPECT_EQ(CURSORM(c.point.x, c.point.y), c.cell) << "mode " << int{c.mode} << " x " << c.point.x;
  }
}

// The reverse multiplies by the same factors and yields the cell's first position: column 79 in
// mode 3 gives 632, not 639.
TEST_F(MouseLayerTest, VirtualmTurnsCellsIntoDriverPositionsByMode) {
  const ScaleCase cases[] = {
      {3, {632, 192}, {79, 24}},
      {1, {624, 0}, {39, 0}},
      {0, {16, 8}, {1, 1}},
      {4, {100, 37}, {50, 37}},
      {5, {318, 99}, {159, 99}},
      {0x13, {123, 45}, {123, 45}},
      {0x83, {17, 9}, {17, 9}},
      // 5000 x 16 = 80000 keeps its low 16 bits, 14464.
      {1, {14464, 0}, {5000, 0}},
  };
  for (const ScaleCase& c : cases) {
    setMode(c.mode);
    EXPECT_EQ(VIRTUALM(c.cell.column, c.cell.row), c.point) << "mode " << int{c.mode} << " column " << c.cell.column;
  }
}

// A factor kept from the first conversion would give 20 twice. 160 / 8 is 20, but 160 / 16 is 10.
TEST_F(MouseLayerTest, TheModeIsAskedAgainAtEveryConversion) {
  setMode(3);
  EXPECT_EQ(CURSORM(160, 0).column, 20);
  setMode(1);
  EXPECT_EQ(CURSORM(160, 0).column, 10);
}

TEST_F(MouseLayerTest, BoundsScaleBothEndsWithTheSameFactor) {
  XBOUNDM(0, 79);
  YBOUNDM(2, 24);
  // The upper bound is the start of the last cell, 79 x 8 = 632. The driver holds 639 back to 632,
  // which still converts to column 79.
  EXPECT_EQ(takeCalls(), (std::vector<MouseCall>{{7, 0, 632}, {8, 16, 192}}));
  // The last cell can still be reached, and nothing beyond it.
  pc.mouseDriver().moveTo(639, 199);
  EXPECT_EQ(pc.mouseDriver().position().x, 632);
  setMode(4);
  XBOUNDM(10, 20);
  // In mode 4 columns are doubled, so 10 and 20 become 20 and 40.
  EXPECT_EQ(takeCalls().back(), (MouseCall{7, 20, 40}));
}

TEST_F(MouseLayerTest, TheCBindingSwitchesOffAndResets) {
  int16_t status = -1;
  ::TVKMOUSE(&status);
  EXPECT_EQ(status, -2);
  status = 0;
  ::TVKMOUSE(&status);
  EXPECT_EQ(status, 2);
}

}  // namespace
}  // namespace fieldbox::test
