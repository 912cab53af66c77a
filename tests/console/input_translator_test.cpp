// Terminal events, as the decoder makes them of the bytes a terminal sends,
// against what the machine is given: the shift flags byte, the keys in the
// BIOS buffer and the mouse driver's position and buttons.
#include "console/input_translator.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "fieldbox/emulated_pc.hpp"
#include "kit/input_queue.hpp"

namespace fieldbox::console {
namespace {

using namespace std::chrono_literals;
using Clock = InputTranslator::Clock;

std::string printable(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    if (c == '\x1b') {
      out += "ESC ";
    } else {
      out += c;
    }
  }
  return out;
}

// One thing the terminal sent and the flags byte after it.
struct Step {
  std::string_view bytes;
  std::uint8_t flags;
  std::uint8_t consoleShift = 0;  // the Linux console's shift state as the key came
};

struct Case {
  const char* what;
  ModifierReports reports;
  std::uint8_t flagsBefore;
  std::vector<Step> steps;
  std::vector<Keystroke> keys;  // what the BIOS buffer holds at the end
};

class InputTranslatorTest : public ::testing::Test {
 protected:
  // Every event in bytes, fed at now.
  bool feed(std::string_view bytes, std::uint8_t consoleShift = 0) {
    DecoderOptions options;
    options.final = true;
    options.kittyLocks = reports_ == ModifierReports::asKeys;
    std::span<const std::uint8_t> rest(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    bool redraw = false;
    while (!rest.empty()) {
      const Decoded d = decodeInput(rest, options);
      if (d.consumed == 0) break;
      redraw = input_.feed(d.event, now_, consoleShift) || redraw;
      rest = rest.subspan(d.consumed);
    }
    return redraw;
  }

  void setReports(ModifierReports reports) {
    reports_ = reports;
    input_.setReports(reports);
  }

  std::vector<Keystroke> keysInBuffer() {
    std::vector<Keystroke> keys;
    while (pc_.keyboard().pending() != 0) keys.push_back(pc_.keyboard().read());
    return keys;
  }

  void check(const Case& c) {
    SCOPED_TRACE(c.what);
    setReports(c.reports);
    pc_.keyboard().setFlags(c.flagsBefore);
    for (const Step& step : c.steps) {
      feed(step.bytes, step.consoleShift);
      EXPECT_EQ(int{pc_.keyboard().flags()}, int{step.flags}) << printable(step.bytes);
    }
    EXPECT_EQ(keysInBuffer(), c.keys);
  }

  EmulatedPc pc_;
  kit::InputQueue queue_;
  InputTranslator input_{pc_, queue_};
  ModifierReports reports_ = ModifierReports::withKeys;
  Clock::time_point now_{};
};

TEST_F(InputTranslatorTest, KittyModifierKeysHoldTheirBitsWhileEitherSideIsDown) {
  check({"the two Shift keys have a bit each",
         ModifierReports::asKeys,
         0,
         {{"\x1b[57441;2u", kKeyFlagLeftShift},
          {"\x1b[57447;2u", kKeyFlagShifts},
          {"\x1b[57441;2:3u", kKeyFlagRightShift},
          {"\x1b[57447;1:3u", 0}},
         {}});
  check({"both Ctrl keys share one bit",
         ModifierReports::asKeys,
         0,
         {{"\x1b[57442;5u", kKeyFlagCtrl},
          {"\x1b[57448;5u", kKeyFlagCtrl},
          {"\x1b[57442;5:3u", kKeyFlagCtrl},
          {"\x1b[57448;1:3u", 0}},
         {}});
  check({"both Alt keys share one bit, and Insert stays",
         ModifierReports::asKeys,
         kKeyFlagInsert,
         {{"\x1b[57449;3u", kKeyFlagInsert | kKeyFlagAlt},
          {"\x1b[57443;3u", kKeyFlagInsert | kKeyFlagAlt},
          {"\x1b[57449;3:3u", kKeyFlagInsert | kKeyFlagAlt},
          {"\x1b[57443;1:3u", kKeyFlagInsert}},
         {}});
  check({"a Ctrl key held across a key",
         ModifierReports::asKeys,
         0,
         {{"\x1b[57442;5u", kKeyFlagCtrl}, {"\x1b[1;5D", kKeyFlagCtrl}, {"\x1b[57442;1:3u", 0}},
         {{0, kScanCtrlLeft}}});
}

TEST_F(InputTranslatorTest, KittyLockKeysToggleAndEveryKeyReportsTheLocks) {
  check({"Caps Lock on, a letter under it, off again",
         ModifierReports::asKeys,
         0,
         {{"\x1b[57358u", kKeyFlagCapsLock},
          {"\x1b[57358;65:3u", kKeyFlagCapsLock},
          {"\x1b[97;65u", kKeyFlagCapsLock},
          {"\x1b[57358;65u", 0},
          // The release of the key that turned the lock off still has its bit.
          {"\x1b[57358;65:3u", 0},
          {"\x1b[97u", 0}},
         {{'A', 0x1E}, {'a', 0x1E}}});
  // Seen in kitty 0.26 with keys pressed through XTEST: the press that
  // turns the lock on already has its bit, as do all that follow.
  check({"Caps Lock on and off, each press with the lock's bit",
         ModifierReports::asKeys,
         0,
         {{"\x1b[57358;65u", kKeyFlagCapsLock},
          {"\x1b[57358;65:3u", kKeyFlagCapsLock},
          {"\x1b[57358;65u", 0},
          {"\x1b[57358;65:3u", 0},
          {"\x1b[97u", 0}},
         {{'a', 0x1E}}});
  check({"Num Lock, with the keypad and a cursor key",
         ModifierReports::asKeys,
         0,
         {{"\x1b[57360u", kKeyFlagNumLock},
          {"\x1b[57360;129:3u", kKeyFlagNumLock},
          {"\x1b[57399;129u", kKeyFlagNumLock},
          {"\x1b[1;129D", kKeyFlagNumLock},
          {"\x1b[57360;129u", 0},
          {"\x1b[57360;129:3u", 0},
          // Caps Lock's release still tells of Num Lock.
          {"\x1b[57358;129:3u", kKeyFlagNumLock}},
         {{'0', kScanInsert}, {0, kScanLeft}}});
  check({"a lock the terminal reports off with a key goes off",
         ModifierReports::asKeys,
         kKeyFlagCapsLock | kKeyFlagNumLock,
         {{"\x1b[97;129u", kKeyFlagNumLock}, {"\x1b[97u", 0}},
         {{'a', 0x1E}, {'a', 0x1E}}});
  // The protocol has no Scroll Lock bit: its key alone says so.
  check({"Scroll Lock toggles on its press only",
         ModifierReports::asKeys,
         kKeyFlagInsert,
         {{"\x1b[57359u", kKeyFlagInsert | kKeyFlagScrollLock},
          {"\x1b[57359;1:3u", kKeyFlagInsert | kKeyFlagScrollLock},
          {"\x1b[97u", kKeyFlagInsert | kKeyFlagScrollLock},
          {"\x1b[57359u", kKeyFlagInsert}},
         {{'a', 0x1E}}});
}

TEST_F(InputTranslatorTest, LegacyTerminalsReportTheModifiersWithTheirKey) {
  check({"each key brings its own modifiers; the locks and the right Shift stay",
         ModifierReports::withKeys,
         kKeyFlagCapsLock | kKeyFlagRightShift,
         {{"\x1b[1;5D", kKeyFlagCapsLock | kKeyFlagRightShift | kKeyFlagCtrl},
          {"\x1b[1;2A", kKeyFlagCapsLock | kKeyFlagRightShift | kKeyFlagLeftShift},
          {"\x1b"
           "a",
           kKeyFlagCapsLock | kKeyFlagRightShift | kKeyFlagAlt},
          {"\x1b[1;8C", kKeyFlagCapsLock | kKeyFlagRightShift | kKeyFlagLeftShift | kKeyFlagCtrl | kKeyFlagAlt},
          {"a", kKeyFlagCapsLock | kKeyFlagRightShift}},
         {{0, kScanCtrlLeft}, {0, kScanUp}, {0, 0x1E}, {0, 0x9D}, {'a', 0x1E}}});
  // A kitty modifier key is taken whatever the terminal was taken for.
  check({"a lone modifier key", ModifierReports::withKeys, 0, {{"\x1b[57441;2u", kKeyFlagLeftShift}}, {}});
}

TEST_F(InputTranslatorTest, LegacyModifiersAreLetGoAMomentAfterTheirKey) {
  setReports(ModifierReports::withKeys);
  const Clock::time_point start = now_;
  feed("\x1b[1;6D");
  EXPECT_EQ(pc_.keyboard().flags(), kKeyFlagLeftShift | kKeyFlagCtrl);
  input_.expire(start + InputTranslator::kMomentaryModifiers - 1ms);
  EXPECT_EQ(pc_.keyboard().flags(), kKeyFlagLeftShift | kKeyFlagCtrl);
  // A later key starts the moment again.
  now_ = start + 200ms;
  feed("\x1b[1;5C");
  input_.expire(start + InputTranslator::kMomentaryModifiers);
  EXPECT_EQ(pc_.keyboard().flags(), kKeyFlagCtrl);
  input_.expire(now_ + InputTranslator::kMomentaryModifiers);
  EXPECT_EQ(pc_.keyboard().flags(), 0);

  // Neither kitty's nor the console's modifiers are let go by time.
  for (const ModifierReports reports : {ModifierReports::asKeys, ModifierReports::fromConsole}) {
    setReports(reports);
    pc_.keyboard().setFlags(kKeyFlagCtrl);
    feed("\x1b[1;5D");
    input_.expire(now_ + 1s);
    EXPECT_EQ(pc_.keyboard().flags(), kKeyFlagCtrl);
  }
}

// The console's shift state by its modifier numbers: Shift 0, Ctrl 2, Alt 3.
constexpr std::uint8_t kHeldShift = 0x01;
constexpr std::uint8_t kHeldCtrl = 0x04;
constexpr std::uint8_t kHeldAlt = 0x08;

TEST_F(InputTranslatorTest, TheLinuxConsoleShiftStateSuppliesTheModifiersOfItsKeys) {
  check({"the shift state read as each key came",
         ModifierReports::fromConsole,
         0,
         {{"\x1b[D", 0, kHeldCtrl},
          {"\x1b[A", 0, kHeldAlt},
          {"\x1b[23~", 0, kHeldShift},
          {"\x1b[D", 0, 0},
          {"\x1b[5~", 0, kHeldCtrl | kHeldAlt},
          {"a", 0, kHeldCtrl}},
         {{0, kScanCtrlLeft}, {0, 0x98}, {0, 0x54}, {0, kScanLeft}, {0, 0x99}, {'a', 0x1E}}});
  EXPECT_EQ(consoleModifiers(kHeldShift | kHeldCtrl | kHeldAlt | 0x02), kModShift | kModCtrl | kModAlt);
}

TEST_F(InputTranslatorTest, TheLinuxConsoleLockLightsAndShiftStateGoIntoTheFlags) {
  struct Row {
    std::uint8_t leds;  // KDGKBLED: 0 Scroll, 1 Num, 2 Caps
    std::uint8_t shiftState;
    std::uint8_t flags;
  };
  const Row rows[] = {
      {0x01, 0, kKeyFlagInsert | kKeyFlagScrollLock},
      {0x02, 0, kKeyFlagInsert | kKeyFlagNumLock},
      {0x04, 0, kKeyFlagInsert | kKeyFlagCapsLock},
      {0x07, kHeldShift, kKeyFlagInsert | kKeyFlagLocks | kKeyFlagLeftShift},
      {0x00, kHeldCtrl | kHeldAlt, kKeyFlagInsert | kKeyFlagCtrl | kKeyFlagAlt},
      {0x00, 0, kKeyFlagInsert},
  };
  setReports(ModifierReports::fromConsole);
  pc_.keyboard().setFlags(kKeyFlagInsert);
  for (const Row& row : rows) {
    input_.followConsoleLocks(row.leds);
    input_.followConsoleShift(row.shiftState);
    EXPECT_EQ(int{pc_.keyboard().flags()}, int{row.flags}) << int{row.leds} << " " << int{row.shiftState};
  }
}

TEST_F(InputTranslatorTest, MouseReportsMoveTheDriverByCellsFromTheScreensOrigin) {
  struct Row {
    std::uint8_t mode;
    std::uint16_t originRow, originColumn;
    std::string_view bytes;
    MousePosition position;
  };
  const Row rows[] = {
      {3, 0, 0, "\x1b[<0;30;10M", {1U << kMouseButtonLeft, 29 * 8, 9 * 8}},
      {3, 0, 0, "\x1b[<0;30;10M\x1b[<0;30;10m", {0, 29 * 8, 9 * 8}},
      {3, 0, 0, "\x1b[<2;5;5M", {1U << kMouseButtonRight, 4 * 8, 4 * 8}},
      {3, 0, 0, "\x1b[<1;5;5M", {1U << kMouseButtonMiddle, 4 * 8, 4 * 8}},
      {3, 0, 0, "\x1b[<32;1;1M", {0, 0, 0}},  // motion with no button
      // The older form, whose release names no button: the button goes up.
      {3, 0, 0, "\x1b[M >*", {1U << kMouseButtonLeft, 29 * 8, 9 * 8}},
      {3, 0, 0, "\x1b[M >*\x1b[M#>*", {0, 29 * 8, 9 * 8}},
      {3, 0, 0, "\x1b[M\"%%\x1b[M#%%", {0, 4 * 8, 4 * 8}},
      // A terminal larger than the screen shows it centred.
      {3, 3, 10, "\x1b[<35;30;10M", {0, 19 * 8, 6 * 8}},
      // Off the screen: the nearest cell on it.
      {3, 3, 10, "\x1b[<35;1;1M", {0, 0, 0}},
      {3, 3, 10, "\x1b[<35;200;60M", {0, 79 * 8, 24 * 8}},
      // 40 columns: 16 driver units a cell across.
      {1, 0, 0, "\x1b[<35;11;2M", {0, 10 * 16, 1 * 8}},
      {1, 0, 0, "\x1b[<35;60;2M", {0, 39 * 16, 1 * 8}},
  };
  for (const Row& row : rows) {
    EmulatedPc pc;
    pc.video().setMode(row.mode);
    pc.mouseDriver().setButtonCount(3);
    kit::InputQueue queue;
    InputTranslator input(pc, queue);
    input.setOrigin(row.originRow, row.originColumn);
    DecoderOptions options;
    std::span<const std::uint8_t> rest(reinterpret_cast<const std::uint8_t*>(row.bytes.data()), row.bytes.size());
    while (!rest.empty()) {
      const Decoded d = decodeInput(rest, options);
      ASSERT_NE(d.consumed, 0U);
      input.feed(d.event, {});
      rest = rest.subspan(d.consumed);
    }
    // The program polls the mouse and its look is over: a release held
    // behind its press goes.
    queue.mousePolled();
    queue.pumped();
    queue.feed(pc, {});
    EXPECT_EQ(pc.mouseDriver().position(), row.position) << printable(row.bytes);
  }
}

TEST_F(InputTranslatorTest, AMouseReportAsksForARedrawOnlyWhileTheDriverShowsItsCursor) {
  pc_.mouseDriver().reset(0);
  EXPECT_FALSE(feed("\x1b[<35;5;5M"));
  pc_.mouseDriver().show();
  EXPECT_TRUE(feed("\x1b[<35;6;5M"));
  EXPECT_FALSE(feed("a"));
  EXPECT_EQ(pc_.mouseGetPressInfo(kMouseButtonLeft).count, 0);
  feed("\x1b[<0;6;5M\x1b[<0;6;5m");
  // The release waits for a poll, so the button still counts as down.
  EXPECT_EQ(pc_.mouseGetPressInfo(kMouseButtonLeft), (MouseButtonEvents{1, 1, 5 * 8, 4 * 8}));
}

// A press and its release in one read, as a tap and a remote link send
// them, then a key: the release, and the key after it, wait until a poll of
// the driver has seen the press, or a moment for a program that never
// asks.
TEST_F(InputTranslatorTest, AReleaseAndWhatFollowsWaitUntilAMousePollHasSeenItsPress) {
  pc_.mouseDriver().reset(0);
  queue_.pumped();
  feed("\x1b[<0;5;5M\x1b[<0;5;5m\r\x1b[<35;9;9M");
  EXPECT_EQ(pc_.mouseDriver().position(), (MousePosition{1U << kMouseButtonLeft, 4 * 8, 4 * 8}));
  EXPECT_TRUE(keysInBuffer().empty());
  queue_.pumped();
  queue_.feed(pc_, now_);
  EXPECT_EQ(pc_.mouseDriver().position().buttons, 1U << kMouseButtonLeft) << "no poll has seen the press yet";
  queue_.mousePolled();
  queue_.feed(pc_, now_);
  EXPECT_EQ(pc_.mouseDriver().position().buttons, 1U << kMouseButtonLeft) << "the look that polled is not over";
  queue_.pumped();
  queue_.feed(pc_, now_);
  EXPECT_EQ(pc_.mouseDriver().position(), (MousePosition{0, 8 * 8, 8 * 8}));
  EXPECT_EQ(keysInBuffer(), (std::vector<Keystroke>{{0x0D, 0x1C}}));

  // A program that never asks the mouse is not held up for long.
  feed("\x1b[<0;5;5M\x1b[<0;5;5ma");
  queue_.feed(pc_, now_ + kit::InputQueue::kLongestHold - 1ms);
  EXPECT_TRUE(keysInBuffer().empty());
  EXPECT_EQ(queue_.holdEnds(), now_ + kit::InputQueue::kLongestHold);
  queue_.feed(pc_, now_ + kit::InputQueue::kLongestHold);
  EXPECT_EQ(keysInBuffer(), (std::vector<Keystroke>{{'a', 0x1E}}));
  EXPECT_EQ(pc_.mouseDriver().position().buttons, 0U);
}

}  // namespace
}  // namespace fieldbox::console
