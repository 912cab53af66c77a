// The scripted front end drives a program's wait loop, and fails instead
// of hanging when its script runs out.
#include "fieldbox/console/scripted_host.hpp"

#include <gtest/gtest.h>

#include <string>

#include "fieldbox/console/screen_frame.hpp"
#include "fieldbox/emulated_pc.hpp"

namespace fieldbox::console {
namespace {

// A BASIC-style wait: poll the keyboard until Enter or Esc, collecting keys.
std::string readLine(EmulatedPc& pc) {
  // The loop has no limit of its own: it ends only on Enter or Esc, neither of which is added to
  // the result. A script without either relies on the host to supply the Esc.
  std::string typed;
  for (;;) {
    if (!pc.keyboardCheckKeystroke().available) continue;
    const Keystroke key = pc.keyboardReadKeystroke();
    if (key.character == 0x0D || key.character == 0x1B) return typed;
    typed.push_back(static_cast<char>(key.character));
  }
}

TEST(ScriptedHost, FeedsKeysFlagsAndTheMouse) {
  EmulatedPc pc;
  // A script that runs dry fails this test through the callback, beside the ranDry check below.
  ScriptedHost host([](const std::string& message) { ADD_FAILURE() << message; });
  pc.attachHost(&host);
  // The steps are queued here and played while readLine waits. Enter (character 0Dh, scan code
  // 1Ch) comes last, so the flags, the text and the click have all been played by the time
  // readLine returns.
  host.flags(kKeyFlagCapsLock).type("ok").click(80, 40, kMouseButtonLeft).idle(3).key(0x0D, 0x1C);
  EXPECT_EQ(readLine(pc), "ok");
  EXPECT_EQ(pc.keyboardGetShiftFlags() & kKeyFlagCapsLock, kKeyFlagCapsLock);
  EXPECT_EQ(pc.mouseGetPressInfo(kMouseButtonLeft).count, 1);
  const MousePosition position = pc.mouseDriver().position();
  EXPECT_EQ(position.x, 80);
  EXPECT_EQ(position.y, 40);
  EXPECT_EQ(host.remaining(), 0U);
  EXPECT_FALSE(host.ranDry());
  // The host is declared after the PC and so is destroyed first; detaching it keeps the PC from
  // holding a pointer to a dead host.
  pc.attachHost(nullptr);
}

TEST(ScriptedHost, ADryScriptFailsAndEndsTheWait) {
  EmulatedPc pc;
  std::string failure;
  // Here running dry is the expected outcome, so the message is stored for checking and does not
  // fail the test.
  ScriptedHost host([&](const std::string& message) { failure = message; });
  pc.attachHost(&host);
  host.type("a");
  EXPECT_EQ(readLine(pc), "a");  // ended by the Esc the host pushed
  EXPECT_TRUE(host.ranDry());
  EXPECT_NE(failure.find("run out"), std::string::npos);
  pc.attachHost(nullptr);
}

TEST(ScreenFrame, ShowsTheActivePageTheCursorAndTheMouse) {
  EmulatedPc pc;
  pc.video().setMode(3);
  pc.video().putCell(0, 0, {'A', 0x1F});
  pc.video().setCursorPosition(0, 4, 7);
  // Bit 5 of the start line (20h) turns the cursor off; its position must still be reported.
  pc.video().setCursorShape(0x20, 0);  // hidden
  pc.mouseDriver().reset(0);
  pc.mouseDriver().show();
  // In 80 columns a cell is 8 driver units each way, so 160 and 48 give column 20 and row 6.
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
  // The same x of 160 is now column 10, as 160 / 16.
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
