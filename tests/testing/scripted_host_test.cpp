// The scripted front end drives a program's own wait loop: keys, flags and
// the mouse in the order of the script, clicks a polling loop can see, and
// a failure instead of a hang when the script runs out.
#include "fieldbox/testing/scripted_host.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fieldbox/emulated_pc.hpp"
#include "fieldbox/testing/keys.hpp"

namespace fieldbox::testing {
namespace {

ScriptedHost::Report failTest() {
  return [](const std::string& message) { ADD_FAILURE() << message; };
}

// A BASIC-style wait: poll the keyboard until Enter or Esc, collecting keys.
std::string readLine(EmulatedPc& pc) {
  std::string typed;
  for (;;) {
    if (!pc.keyboardCheckKeystroke().available) continue;
    const Keystroke key = pc.keyboardReadKeystroke();
    if (key.character == kCharEnter || key.character == kCharEscape) return typed;
    typed.push_back(static_cast<char>(key.character));
  }
}

// The field editor's wait: the keyboard, then the mouse, until Enter or
// Esc; the cell of each poll that found a button down.
struct Click {
  std::uint16_t x, y;
  friend bool operator==(const Click&, const Click&) = default;
};
std::vector<Click> waitForKeyOrClick(EmulatedPc& pc) {
  std::vector<Click> clicks;
  for (;;) {
    (void)pc.keyboardGetShiftFlags();
    if (pc.keyboardCheckKeystroke().available) {
      const Keystroke key = pc.keyboardReadKeystroke();
      if (key.character == kCharEnter || key.character == kCharEscape) return clicks;
      continue;
    }
    const MousePosition mouse = pc.mouseGetPosition();
    if (mouse.buttons != 0) clicks.push_back({mouse.x, mouse.y});
  }
}

class ScriptedHostTest : public ::testing::Test {
 protected:
  ScriptedHostTest() { pc.attachHost(&host); }
  ~ScriptedHostTest() override { pc.attachHost(nullptr); }

  EmulatedPc pc;
  ScriptedHost host{failTest()};
};

TEST_F(ScriptedHostTest, FeedsKeysFlagsAndTheMouseToAKeyboardLoop) {
  host.flags(kKeyFlagCapsLock).type("ok").click(80, 40).idle(3).key("Enter");
  EXPECT_EQ(readLine(pc), "ok");
  EXPECT_EQ(pc.keyboardGetShiftFlags(), kKeyFlagCapsLock);
  EXPECT_EQ(pc.mouseGetPressInfo(kMouseButtonLeft), (MouseButtonEvents{0, 1, 80, 40}));
  EXPECT_EQ(pc.mouseGetPosition(), (MousePosition{0, 80, 40}));
  EXPECT_EQ(host.remaining(), 0U);
  EXPECT_FALSE(host.ranDry());
}

TEST_F(ScriptedHostTest, AClickIsSeenByTheMousePollAfterAKeyboardCheck) {
  host.type("a").clickCell(10, 5).click(300, 100, kMouseButtonRight).key("Enter");
  EXPECT_EQ(waitForKeyOrClick(pc), (std::vector<Click>{{80, 40}, {300, 100}}));
  EXPECT_EQ(host.remaining(), 0U);
}

TEST_F(ScriptedHostTest, AMouseLoopTakesTheMouseSteps) {
  // Waits for the left button to go down and up again, asking the mouse only.
  host.moveMouseToCell(3, 2).press().release().key("Esc");
  while (pc.mouseGetPosition().buttons == 0) {
  }
  while (pc.mouseGetPosition().buttons != 0) {
  }
  EXPECT_EQ(pc.mouseGetPosition(), (MousePosition{0, 24, 16}));
  EXPECT_EQ(host.remaining(), 1U);  // Esc is the keyboard's
}

TEST_F(ScriptedHostTest, MouseCellsFollowTheVideoMode) {
  pc.video().setMode(1);
  host.moveMouseToCell(10, 3).key("Enter");
  readLine(pc);
  EXPECT_EQ(pc.mouseGetPosition(), (MousePosition{0, 160, 24}));
}

TEST_F(ScriptedHostTest, TheWatcherSeesTheMachineBeforeEachKey) {
  std::vector<std::size_t> waiting;
  host.onEachKey([&](EmulatedPc& machine) { waiting.push_back(machine.keyboard().pending()); });
  host.type("xy").key("Enter");
  EXPECT_EQ(readLine(pc), "xy");
  EXPECT_EQ(waiting, (std::vector<std::size_t>{0, 0, 0}));
}

TEST(ScriptedHost, ADryScriptFailsAndEndsTheWait) {
  EmulatedPc pc;
  std::vector<std::string> failures;
  ScriptedHost host([&](const std::string& message) { failures.push_back(message); });
  pc.attachHost(&host);
  host.type("a").key("NoSuchKey");
  EXPECT_EQ(readLine(pc), "a");  // ended by the Esc the host pushed
  EXPECT_TRUE(host.ranDry());
  ASSERT_EQ(failures.size(), 2U);
  EXPECT_NE(failures[0].find("NoSuchKey"), std::string::npos);
  EXPECT_NE(failures[1].find("run out"), std::string::npos);
  // Every later wait ends the same way, reported once.
  EXPECT_EQ(readLine(pc), "");
  EXPECT_EQ(failures.size(), 2U);
  pc.attachHost(nullptr);
}

TEST(Keys, ByNameAsTheBiosGivesThem) {
  struct Row {
    const char* name;
    Keystroke key;
  };
  const Row rows[] = {
      {"Enter", {kCharEnter, kScanEnter}},
      {"esc", {kCharEscape, kScanEscape}},
      {"Backspace", {kCharBackspace, kScanBackspace}},
      {"Ctrl+Backspace", {0x7F, kScanBackspace}},
      {"Tab", {kCharTab, kScanTab}},
      {"Shift+Tab", {0, kScanTab}},
      {"Space", {' ', kScanSpace}},
      {"F1", {0, kScanF1}},
      {"F12", {0, kScanF12}},
      {"Shift+F1", {0, 0x54}},
      {"Left", {0, kScanLeft}},
      {"Ctrl+Left", {0, kScanCtrlLeft}},
      {"ctrl+right", {0, kScanCtrlRight}},
      {"Ctrl+Home", {0, kScanCtrlHome}},
      {"Ctrl+End", {0, kScanCtrlEnd}},
      {"PgUp", {0, kScanPageUp}},
      {"Ctrl+PgDn", {0, kScanCtrlPageDown}},
      {"Ins", {0, kScanInsert}},
      {"Del", {0, kScanDelete}},
      {"Alt+Ctrl+Del", {0, 0xA3}},
      {"Keypad5", {0, kScanKeypadCentre}},
      {"Keypad+", {'+', 0x4E}},
      {"a", {'a', 0x1E}},
      {"A", {'A', 0x1E}},
      {"Ctrl+A", {0x01, 0x1E}},
      {"Alt+x", {0, 0x2D}},
      {"Alt+1", {0, 0x78}},
      {"+", {'+', 0x0D}},
      {"Ctrl+[", {0x1B, 0x1A}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(keyNamed(row.name), std::optional<Keystroke>(row.key)) << row.name;
  }
  for (const char* unknown : {"", "Enterr", "Ctrl+", "Ctrl+Ctrl+A", "Shift+a", "Alt+Keypad5", "Ctrl+%", "F13"}) {
    EXPECT_EQ(keyNamed(unknown), std::nullopt) << unknown;
  }
  EXPECT_EQ(keysTyping("aZ 1\x82"),
            (std::vector<Keystroke>{{'a', 0x1E}, {'Z', 0x2C}, {' ', kScanSpace}, {'1', 0x02}, {0x82, 0}}));
}

}  // namespace
}  // namespace fieldbox::testing
