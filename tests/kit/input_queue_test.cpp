// The input queue in front of the BIOS buffer and the mouse driver, and
// the pump over a scripted clock: keys beyond the buffer's fifteen wait in
// order, keys and clicks keep their order, a press is held for a poll, and
// the pump's waits pass on the clock it is given.
#include "kit/input_queue.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/pasted_keys.hpp"
#include "kit/pump.hpp"

namespace fieldbox::kit {
namespace {

using namespace std::chrono_literals;

std::string drain(EmulatedPc& pc) {
  std::string text;
  while (pc.keyboard().pending() != 0) text.push_back(static_cast<char>(pc.keyboard().read().character));
  return text;
}

MouseStep step(MouseStep::Kind kind, std::uint16_t x = 0) {
  MouseStep s;
  s.kind = kind;
  s.button = kMouseButtonLeft;
  s.at = {0, x, 0};
  return s;
}

class Queue : public ::testing::Test {
 protected:
  Queue() { pc.mouseDriver().reset(0); }
  void type(const std::string& text) {
    for (const char c : text) queue.type(pc, {static_cast<std::uint8_t>(c), 0}, now);
  }
  EmulatedPc pc;
  InputQueue queue;
  Clock::time_point now = Clock::time_point{} + 1h;
};

TEST_F(Queue, KeysPastTheBufferWaitInOrderAndNoneIsLost) {
  type("abcdefghijklmnopqrst");
  EXPECT_EQ(pc.keyboard().pending(), kKeyBufferCapacity);
  EXPECT_EQ(queue.waitingKeys(), 5U);
  EXPECT_EQ(pc.keyboard().droppedKeys(), 0U);
  std::string got = drain(pc);
  queue.feed(pc, now);
  got += drain(pc);
  EXPECT_EQ(got, "abcdefghijklmnopqrst");
}

TEST_F(Queue, APasteWaitsWholeAndHoldsTheFrontEndPastItsBound) {
  const std::vector<Keystroke> keys = pastedKeys(std::string(InputQueue::kHoldAt + 100, 'x'));
  queue.add(keys);
  EXPECT_TRUE(queue.holding());
  std::size_t typed = 0;
  while (queue.waitingKeys() != 0 || pc.keyboard().pending() != 0) {
    queue.feed(pc, now);
    typed += drain(pc).size();
  }
  EXPECT_EQ(typed, keys.size());
  EXPECT_FALSE(queue.holding());
}

TEST_F(Queue, KeysAfterAClickWaitUntilAPollHasSeenThePress) {
  queue.pumped();
  queue.mouse(pc, step(MouseStep::Kind::press, 8), now);
  queue.mouse(pc, step(MouseStep::Kind::release, 8), now);
  type("a");
  EXPECT_EQ(pc.mouseDriver().position().buttons, 1U);
  EXPECT_EQ(drain(pc), "");
  queue.mousePolled();
  queue.feed(pc, now);
  EXPECT_EQ(drain(pc), "") << "released before the look that polled was over";
  queue.pumped();
  queue.feed(pc, now);
  EXPECT_EQ(pc.mouseDriver().position().buttons, 0U);
  EXPECT_EQ(drain(pc), "a");
}

TEST_F(Queue, AClickAfterAPasteWaitsForThePaste) {
  queue.add(pastedKeys(std::string(20, 'p')));
  queue.mouse(pc, step(MouseStep::Kind::press, 16), now);
  queue.feed(pc, now);
  EXPECT_EQ(pc.mouseGetPressInfo(kMouseButtonLeft).count, 0);
  EXPECT_EQ(drain(pc).size(), kKeyBufferCapacity);
  queue.feed(pc, now);
  EXPECT_EQ(drain(pc).size(), 5U);
  EXPECT_EQ(pc.mouseGetPressInfo(kMouseButtonLeft).count, 1);
  EXPECT_EQ(pc.mouseGetPressInfo(kMouseButtonLeft).x, 16);
}

TEST_F(Queue, APressNoPollSeesHoldsAMomentOnly) {
  queue.mouse(pc, step(MouseStep::Kind::press), now);
  queue.mouse(pc, step(MouseStep::Kind::release), now);
  EXPECT_EQ(queue.holdEnds(), now + InputQueue::kLongestHold);
  queue.feed(pc, now + InputQueue::kLongestHold - 1ms);
  EXPECT_EQ(pc.mouseDriver().position().buttons, 1U);
  queue.feed(pc, now + InputQueue::kLongestHold);
  EXPECT_EQ(pc.mouseDriver().position().buttons, 0U);
  EXPECT_EQ(queue.holdEnds(), Clock::time_point::max());
}

TEST_F(Queue, ASourceThatLeavesLetsGoOfItsButtonsButItsKeysAreTyped) {
  type(std::string(20, 'k'));
  queue.mouse(pc, step(MouseStep::Kind::press), now);
  queue.letGo(pc);
  EXPECT_EQ(pc.mouseDriver().position().buttons, 0U);
  std::string got = drain(pc);
  queue.feed(pc, now);
  got += drain(pc);
  EXPECT_EQ(got, std::string(20, 'k'));
}

TEST_F(Queue, AltWithKeypadDigitsTypesThatCode) {
  queue.altDigit(1);
  queue.altDigit(3);
  queue.altDigit(0);
  queue.altReleased(pc, now);
  EXPECT_EQ(pc.keyboard().read(), (Keystroke{130, 0}));
  queue.altReleased(pc, now);
  EXPECT_EQ(pc.keyboard().pending(), 0U);
}

TEST(PasteReader, LineEndsAndCharactersSplitBetweenPiecesAreReadWhole) {
  struct Case {
    std::vector<std::string> pieces;
    std::vector<Keystroke> keys;
  };
  const Keystroke enter{0x0D, 0x1C};
  const std::vector<Case> cases = {
      {{"a\r", "\nb"}, {{'a', 0x1E}, enter, {'b', 0x30}}},
      {{"a\n\n"}, {{'a', 0x1E}, enter, enter}},
      {{"\xE2\x95", "\x94"}, {{0xC9, 0}}},  // a box corner cut in two
      {{"x\t\x01y"}, {{'x', 0x2D}, {0x09, 0x0F}, {'y', 0x15}}},
  };
  for (const Case& c : cases) {
    PasteReader reader;
    std::vector<Keystroke> keys;
    for (const std::string& piece : c.pieces) reader.add(piece, keys);
    EXPECT_EQ(keys, c.keys) << c.pieces.front();
  }
  // In a locale that is not UTF-8 each byte is a character of ISO 8859-1.
  PasteReader latin(false);
  std::vector<Keystroke> keys;
  latin.add("\xE9", keys);
  EXPECT_EQ(keys, (std::vector<Keystroke>{{0x82, 0}}));
}

// The pump's side of a front end whose device is a script: each look takes
// the keys given for it.
class ScriptedDevice final : public FrontEndDevice {
 public:
  void takeInput() override { ++looks; }
  void waitForInput(Clock::duration timeout) override {
    (void)timeout;
    takeInput();
  }
  void show() override {
    ++shows;
    if (pump != nullptr) pump->shown();
  }
  Clock::time_point nextLook() const override { return next; }
  Pump* pump = nullptr;
  Clock::time_point next = Clock::time_point::max();
  int looks = 0;
  int shows = 0;
};

TEST(Pump, WaitsAndFramesGoByTheClockItIsGiven) {
  EmulatedPc pc;
  ScriptedDevice device;
  ScriptedPumpClock clock;
  Pump pump(device, clock);
  device.pump = &pump;
  // A program polling for a key without pause: after a few empty checks
  // each check waits, on the scripted clock.
  for (int i = 0; i < 100; ++i) pump.step(pc, InputPoll::keyboardCheck);
  EXPECT_EQ(clock.waited(), (100 - kBusyChecks + 1) * kIdleWait);
  // The screen changed many times within one frame is shown once, and
  // again once a frame's time has passed.
  pump.shown();
  const int shown = device.shows;
  for (int i = 0; i < 10; ++i) pump.screenChanged();
  pump.step(pc, InputPoll::shiftFlags);
  EXPECT_EQ(device.shows, shown);
  clock.advance(kFrameInterval);
  pump.step(pc, InputPoll::shiftFlags);
  EXPECT_EQ(device.shows, shown + 1);
  // The shift flags asked for again and again read the device only now
  // and then.
  const int looks = device.looks;
  for (int i = 0; i < 50; ++i) pump.step(pc, InputPoll::shiftFlags);
  EXPECT_EQ(device.looks, looks);
  clock.advance(kLookInterval);
  pump.step(pc, InputPoll::shiftFlags);
  EXPECT_EQ(device.looks, looks + 1);
}

// A routine's loop that waits for input alone is left waiting much longer
// on each empty check, and still no longer than the device's next look.
TEST(Pump, AWaitForInputAloneWaitsLongButNotPastTheDevicesNextLook) {
  EmulatedPc pc;
  ScriptedDevice device;
  ScriptedPumpClock clock;
  Pump pump(device, clock);
  device.pump = &pump;
  pc.keyboardIdle(true);
  for (unsigned i = 0; i < kBusyChecks + 2; ++i) pump.step(pc, InputPoll::keyboardCheck);
  EXPECT_EQ(clock.waited(), 3 * kInputOnlyWait);
  device.next = clock.now() + 300ms;
  pump.step(pc, InputPoll::keyboardCheck);
  EXPECT_EQ(clock.waited(), 3 * kInputOnlyWait + 300ms);
  pc.keyboardIdle(false);
  device.next = Clock::time_point::max();
  pump.step(pc, InputPoll::keyboardCheck);
  EXPECT_EQ(clock.waited(), 3 * kInputOnlyWait + 300ms + kIdleWait);
}

}  // namespace
}  // namespace fieldbox::kit
