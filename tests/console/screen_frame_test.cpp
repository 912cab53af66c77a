// What the front end shows of the machine: the active page, the cursor and
// the mouse cursor.
#include "console/screen_frame.hpp"

#include <gtest/gtest.h>

#include "fieldbox/emulated_pc.hpp"

namespace fieldbox::console {
namespace {

TEST(ScreenFrame, ShowsTheActivePageTheCursorAndTheMouse) {
  EmulatedPc pc;
  pc.video().setMode(3);
  pc.video().putCell(0, 0, {'A', 0x1F});
  pc.video().setCursorPosition(0, 4, 7);
  pc.video().setCursorShape(0x20, 0);  // hidden
  pc.mouseDriver().reset(0);
  pc.mouseDriver().show();
  pc.mouseDriver().moveTo(160, 48);
  ScreenFrame frame = captureFrame(pc);
  EXPECT_EQ(frame.columns, 80);
  EXPECT_EQ(frame.cells[0], (ScreenCell{'A', 0x1F}));
  EXPECT_FALSE(frame.cursorVisible);
  EXPECT_EQ(frame.cursorRow, 4);
  EXPECT_EQ(frame.cursorColumn, 7);
  EXPECT_TRUE(frame.mouseVisible);
  EXPECT_EQ(frame.mouseColumn, 20);
  EXPECT_EQ(frame.mouseRow, 6);

  pc.video().setMode(1);  // 40 columns: 16 driver units a cell
  pc.mouseDriver().moveTo(160, 48);
  frame = captureFrame(pc);
  EXPECT_EQ(frame.columns, 40);
  EXPECT_EQ(frame.mouseColumn, 10);

  pc.video().setMode(7);
  pc.video().setCursorShape(11, 12);
  frame = captureFrame(pc);
  EXPECT_TRUE(frame.monochrome);
  EXPECT_TRUE(frame.cursorVisible);
  EXPECT_EQ(frame.cursorShape, CursorShape::underline);
}

}  // namespace
}  // namespace fieldbox::console
