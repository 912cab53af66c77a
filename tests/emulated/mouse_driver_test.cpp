// The emulated mouse driver: counted Show and Hide, the position kept
// inside the ranges, press and release counters, reset, no driver, and the
// call log.
#include "fieldbox/emulated/mouse_driver.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "fieldbox/emulated_pc.hpp"

namespace fieldbox::test {
namespace {

// The state is first moved away from the defaults, so each check below can tell a real reset from
// a value that was never touched. The position returns to the middle of the 640 by 200 area: 320,
// 100.
TEST(MouseDriver, ResetReportsTheButtonsAndHidesTheCursor) {
  MouseDriver mouse;
  mouse.show();
  mouse.moveTo(10, 20);
  mouse.setHorizontalRange(100, 200);
  mouse.setVerticalRange(50, 60);
  mouse.press(kMouseButtonLeft);
  EXPECT_EQ(mouse.reset(0), (MouseResetResult{0xFFFF, 2}));
  EXPECT_FALSE(mouse.cursorVisible());
  EXPECT_EQ(mouse.horizontalRange(), (MouseRange{0, 639}));
  EXPECT_EQ(mouse.verticalRange(), (MouseRange{0, 199}));
  EXPECT_EQ(mouse.position().x, 320);
  EXPECT_EQ(mouse.position().y, 100);
  EXPECT_EQ(mouse.pressInfo(kMouseButtonLeft).count, 0);
  mouse.setButtonCount(3);
  EXPECT_EQ(mouse.reset(0).buttons, 3);
}

// The flag starts at -1 and the cursor is visible only at 0. Traced through the calls: show 0,
// hide -1, hide -2, show -1, show 0, show still 0, hide -1.
TEST(MouseDriver, ShowAndHideAreCounted) {
  MouseDriver mouse;
  EXPECT_FALSE(mouse.cursorVisible());
  mouse.show();
  EXPECT_TRUE(mouse.cursorVisible());
  mouse.hide();
  mouse.hide();
  mouse.show();
  EXPECT_FALSE(mouse.cursorVisible());  // two hides need two shows
  mouse.show();
  EXPECT_TRUE(mouse.cursorVisible());
  // The flag stops at visible: a Show too many is not banked.
  mouse.show();
  mouse.hide();
  EXPECT_FALSE(mouse.cursorVisible());
  EXPECT_EQ(mouse.cursorFlag(), -1);
}

TEST(MouseDriver, ThePositionStaysInsideTheRanges) {
  MouseDriver mouse;
  mouse.moveTo(700, 250);
  EXPECT_EQ(mouse.position().x, 639);
  EXPECT_EQ(mouse.position().y, 199);
  mouse.setHorizontalRange(72, 224);
  mouse.setVerticalRange(32, 48);
  EXPECT_EQ(mouse.position().x, 224);  // moved into the new ranges
  EXPECT_EQ(mouse.position().y, 48);
  // A position set through the driver is clamped just as a movement is: 0, 0 becomes 72, 32, the
  // low ends of both ranges.
  mouse.setPosition(0, 0);
  EXPECT_EQ(mouse.position().x, 72);
  EXPECT_EQ(mouse.position().y, 32);
  mouse.moveTo(150, 40);
  EXPECT_EQ(mouse.position().x, 150);
  EXPECT_EQ(mouse.position().y, 40);
}

// Setting a range clamps only its own axis, at once and without waiting for a movement: x goes
// from 600 to 224 while y stays at 190, then y goes to 16.
TEST(MouseDriver, EachRangeAloneMovesThePositionIntoIt) {
  MouseDriver mouse;
  mouse.moveTo(600, 190);
  mouse.setHorizontalRange(72, 224);
  EXPECT_EQ(mouse.position(), (MousePosition{0, 224, 190}));
  mouse.setVerticalRange(8, 16);
  EXPECT_EQ(mouse.position(), (MousePosition{0, 224, 16}));
}

TEST(MouseDriver, CoordinatesCompareSigned) {
  MouseDriver mouse;
  // As an unsigned word -8 is 65528, which would be clamped to the high end, 639 and 199. Only a
  // signed comparison gives 0.
  mouse.setPosition(static_cast<std::uint16_t>(-8), static_cast<std::uint16_t>(-8));
  EXPECT_EQ(mouse.position().x, 0);
  EXPECT_EQ(mouse.position().y, 0);
}

TEST(MouseDriver, AnInvertedRangeIsSwappedAndRangesStayOnTheScreen) {
  struct Case {
    std::uint16_t low;
    std::uint16_t high;
    MouseRange horizontal;
    MouseRange vertical;
  };
  // Each pair is applied to both axes. The ends are ordered as signed numbers and then clamped:
  // 224, 72 becomes 72 to 224 across, but 72 to 199 down. Taken as unsigned, -16 would count as
  // above 40 and be swapped. A range wholly off the screen shrinks to its last coordinate, as 800
  // to 900 becomes 639 to 639.
  const Case cases[] = {
      {224, 72, {72, 224}, {72, 199}},
      {32, 24, {24, 32}, {24, 32}},
      {100, 100, {100, 100}, {100, 100}},
      {0, 1000, {0, 639}, {0, 199}},
      {static_cast<std::uint16_t>(-16), 40, {0, 40}, {0, 40}},
      {800, 900, {639, 639}, {199, 199}},
  };
  for (const Case& c : cases) {
    MouseDriver mouse;
    mouse.setHorizontalRange(c.low, c.high);
    mouse.setVerticalRange(c.low, c.high);
    EXPECT_EQ(mouse.horizontalRange(), c.horizontal) << c.low << " " << c.high;
    EXPECT_EQ(mouse.verticalRange(), c.vertical) << c.low << " " << c.high;
    EXPECT_GE(mouse.position().x, mouse.horizontalRange().low);
    EXPECT_LE(mouse.position().x, mouse.horizontalRange().high);
    EXPECT_GE(mouse.position().y, mouse.verticalRange().low);
    EXPECT_LE(mouse.position().y, mouse.verticalRange().high);
  }
}

TEST(MouseDriver, PressesAndReleasesAreCountedWithTheirLastPositions) {
  MouseDriver mouse;
  mouse.moveTo(8, 8);
  mouse.press(kMouseButtonLeft);
  mouse.press(kMouseButtonLeft);  // already down: no second press
  mouse.release(kMouseButtonLeft);
  mouse.moveTo(32, 16);
  mouse.press(kMouseButtonLeft);
  mouse.moveTo(40, 24);
  mouse.press(kMouseButtonRight);

  // The fields are the buttons down now, the presses since the last query, and the place of the
  // last press. Left went down at 8, 8 and at 32, 16, so the count is 2; the right press at 40, 24
  // shows only in the button bits.
  EXPECT_EQ(mouse.pressInfo(kMouseButtonLeft), (MouseButtonEvents{0b011, 2, 32, 16}));
  // Asked again: no press since, and the last press is still where it was.
  EXPECT_EQ(mouse.pressInfo(kMouseButtonLeft), (MouseButtonEvents{0b011, 0, 32, 16}));

  // Releases have their own counter and position, which the two press queries above must not
  // clear. The one release was at 8, 8, before the move.
  const MouseButtonEvents released = mouse.releaseInfo(kMouseButtonLeft);
  EXPECT_EQ(released.count, 1);
  EXPECT_EQ(released.x, 8);
  EXPECT_EQ(mouse.releaseInfo(kMouseButtonRight).count, 0);
  EXPECT_EQ(mouse.pressInfo(kMouseButtonRight).count, 1);
  mouse.release(kMouseButtonRight);
  EXPECT_EQ(mouse.position().buttons, 0b001);
}

TEST(MouseDriver, ButtonsTheMouseLacksAreIgnored) {
  MouseDriver mouse;
  mouse.press(kMouseButtonMiddle);  // a two-button mouse
  EXPECT_EQ(mouse.position().buttons, 0);
  EXPECT_EQ(mouse.pressInfo(kMouseButtonMiddle).count, 0);
  // A button number the mouse lacks gives a count of 0, but the button bits are still the live
  // ones, as the last check shows with 0b100.
  const MouseButtonEvents beyond = mouse.pressInfo(7);
  EXPECT_EQ(beyond.count, 0);
  mouse.setButtonCount(3);
  mouse.press(kMouseButtonMiddle);
  EXPECT_EQ(mouse.position().buttons, 0b100);
  EXPECT_EQ(mouse.pressInfo(7).buttons, 0b100);
}

TEST(MouseDriver, AReportOf0xFFFFButtonsWorksAsTwo) {
  MouseDriver mouse;
  // The raw value is what reset() reports, while presses are judged as on a two-button mouse:
  // right sets 0b010 and middle is ignored.
  mouse.setButtonCount(0xFFFF);
  EXPECT_EQ(mouse.reset(0).buttons, 0xFFFF);
  mouse.press(kMouseButtonRight);
  mouse.press(kMouseButtonMiddle);
  EXPECT_EQ(mouse.position().buttons, 0b010);
}

TEST(MouseDriver, WithNoDriverNothingHappensAndEverythingReadsZero) {
  MouseDriver mouse;
  mouse.setInstalled(false);
  EXPECT_EQ(mouse.reset(0).buttons, 0);
  EXPECT_EQ(mouse.reset(0).status, 0);
  // With no driver the button value handed in comes back unchanged, so 7 stays 7, while the status
  // is 0. That status is how a caller can tell the cases apart.
  EXPECT_EQ(mouse.reset(7).buttons, 7);  // the caller's preset survives
  mouse.show();
  EXPECT_FALSE(mouse.cursorVisible());
  mouse.moveTo(100, 100);
  mouse.press(kMouseButtonLeft);
  mouse.setHorizontalRange(10, 20);
  EXPECT_EQ(mouse.status(), (MousePosition{}));
  EXPECT_EQ(mouse.pressInfo(kMouseButtonLeft), (MouseButtonEvents{}));
  EXPECT_EQ(mouse.releaseInfo(kMouseButtonLeft).count, 0);
  EXPECT_EQ(mouse.horizontalRange(), (MouseRange{}));
  // Nothing done while the driver was absent may surface now: neither the move to 100, 100 nor the
  // range 10 to 20, only the defaults.
  mouse.setInstalled(true);
  EXPECT_EQ(mouse.horizontalRange(), (MouseRange{0, 639}));
  EXPECT_EQ(mouse.position().x, 320);
}

TEST(MouseDriver, EveryDriverCallIsLoggedInOrderButNotTheTestControls) {
  EmulatedPc pc;
  pc.mouseReset(0);
  pc.mouseShowCursor();
  pc.mouseHideCursor();
  pc.mouseDriver().moveTo(5, 6);
  pc.mouseDriver().press(kMouseButtonLeft);
  pc.mouseGetPosition();
  pc.mouseSetPosition(1, 2);
  pc.mouseGetPressInfo(1);
  pc.mouseGetReleaseInfo(2);
  pc.mouseSetHorizontalRange(3, 4);
  pc.mouseDriver().setInstalled(false);
  pc.mouseSetVerticalRange(5, 6);
  // Each entry is the function number and two arguments, with 0 for an argument the call does not
  // have. moveTo(), press() and setInstalled() leave no entry, yet the vertical range call is
  // logged although the driver is gone by then.
  const std::vector<MouseCall> expected = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 1, 2},
                                           {5, 1, 0}, {6, 2, 0}, {7, 3, 4}, {8, 5, 6}};
  EXPECT_EQ(pc.mouseDriver().calls(), expected);
  pc.mouseDriver().clearCalls();
  EXPECT_TRUE(pc.mouseDriver().calls().empty());
}

TEST(MouseDriver, TheCallLogKeepsOnlyTheLatestCalls) {
  MouseDriver mouse;
  // With the show() below, eleven calls more than the log holds are made. The oldest entries make
  // way, so the newest, function 1, must be at the back.
  for (std::size_t i = 0; i < kMouseCallLogLimit + 10; ++i) mouse.status();
  mouse.show();
  const auto calls = mouse.calls();
  EXPECT_EQ(calls.size(), kMouseCallLogLimit);
  EXPECT_EQ(calls.back().function, 1);
}

}  // namespace
}  // namespace fieldbox::test
