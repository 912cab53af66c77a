// The scripted front end for tests.
#include "fieldbox/testing/scripted_host.hpp"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "fieldbox/testing/keys.hpp"
#include "kit/input_queue.hpp"

namespace fieldbox::testing {
namespace {

// A program that keeps polling long after the script ended is stuck in a
// loop that ignores Esc: it is stopped rather than left to hang the run.
constexpr std::uint64_t kDryPollLimit = 1000000;

bool isKeyboardPoll(InputPoll poll) { return poll == InputPoll::keyboardCheck || poll == InputPoll::keyboardRead; }

}  // namespace

ScriptedHost::ScriptedHost(Report report) : report_(std::move(report)) {
  // A report given by the caller may return, and the code after each call allows for that: an
  // unknown key name adds no step, and a script that ran out goes on with Esc.
  if (!report_) {
    // The run ends either way: a message that cannot be written changes
    // nothing.
    report_ = [](const std::string& message) {
      (void)std::fprintf(stderr, "%s\n", message.c_str());
      std::abort();
    };
  }
}

// Nothing touches the machine while the script is built; steps only queue here, and pumpInput
// takes them from the front. What first and second mean depends on the kind.
ScriptedHost& ScriptedHost::add(StepKind kind, std::uint16_t first, std::uint16_t second) {
  steps_.push_back({kind, first, second});
  return *this;
}

ScriptedHost& ScriptedHost::key(Keystroke key) { return add(StepKind::key, key.character, key.scanCode); }

ScriptedHost& ScriptedHost::key(std::uint8_t character, std::uint8_t scanCode) {
  return add(StepKind::key, character, scanCode);
}

ScriptedHost& ScriptedHost::key(std::string_view name) {
  const std::optional<Keystroke> named = keyNamed(name);
  if (!named) {
    report_("ScriptedHost: no key is named '" + std::string(name) + "'");
    return *this;
  }
  return key(*named);
}

ScriptedHost& ScriptedHost::keys(std::span<const Keystroke> keys) {
  for (const Keystroke& k : keys) key(k);
  return *this;
}

ScriptedHost& ScriptedHost::type(std::string_view text) { return keys(keysTyping(text)); }

ScriptedHost& ScriptedHost::flags(std::uint8_t flags) { return add(StepKind::flags, flags); }

// Unlike flags, which sets the whole byte, this changes only the lock and Insert bits, and leaves
// the others as they are when the step is taken.
ScriptedHost& ScriptedHost::locks(std::uint8_t locks) { return add(StepKind::locks, locks); }

ScriptedHost& ScriptedHost::moveMouse(std::uint16_t x, std::uint16_t y) { return add(StepKind::move, x, y); }

// The cell is kept as it is and turned into mouse coordinates only when the step is taken, with
// the machine at hand.
ScriptedHost& ScriptedHost::moveMouseToCell(std::uint16_t column, std::uint16_t row) {
  return add(StepKind::moveToCell, column, row);
}

ScriptedHost& ScriptedHost::press(std::uint16_t button) { return add(StepKind::press, button); }

ScriptedHost& ScriptedHost::release(std::uint16_t button) { return add(StepKind::release, button); }

ScriptedHost& ScriptedHost::click(std::uint16_t x, std::uint16_t y, std::uint16_t button) {
  return moveMouse(x, y).press(button).release(button);
}

ScriptedHost& ScriptedHost::clickCell(std::uint16_t column, std::uint16_t row, std::uint16_t button) {
  return moveMouseToCell(column, row).press(button).release(button);
}

ScriptedHost& ScriptedHost::idle(unsigned count) {
  // A count of 0 must add no step, since take() counts down before it tests and 0 would wrap to
  // 65,535. Larger counts are capped, so 70,000 becomes 65,535.
  if (count != 0) add(StepKind::idle, static_cast<std::uint16_t>(count > 0xFFFF ? 0xFFFF : count));
  return *this;
}

ScriptedHost& ScriptedHost::onEachKey(Watcher watcher) {
  watcher_ = std::move(watcher);
  return *this;
}

// A step that doesn't suit the look stays at the front and holds back all behind it, so the
// script's order is kept. A key waits for a keyboard look, while mouse steps wait for any look but
// one at the shift flags.
bool ScriptedHost::takenBy(StepKind kind, InputPoll poll) {
  switch (kind) {
    case StepKind::key:
    case StepKind::idle: return isKeyboardPoll(poll);
    case StepKind::flags:
    case StepKind::locks: return true;
    default: return poll != InputPoll::shiftFlags;
  }
}

// True lets the next step be taken at the same look, false ends the look. The queue must not be
// empty.
bool ScriptedHost::take(EmulatedPc& pc, InputPoll poll) {
  Step& step = steps_.front();
  if (step.kind == StepKind::idle) {
    // The step counts itself down in the queue: an idle of 3 uses up three keyboard looks, and the
    // step behind it can come at the fourth.
    if (--step.first == 0) steps_.pop_front();
    return false;
  }
  const Step taken = step;
  steps_.pop_front();
  switch (taken.kind) {
    case StepKind::key:
      // Called before the key is pushed, so the watcher sees the screen as the program left it on
      // asking for the key.
      if (watcher_) watcher_(pc);
      pc.keyboard().pushKey(static_cast<std::uint8_t>(taken.first), static_cast<std::uint8_t>(taken.second));
      return false;
    case StepKind::flags: pc.keyboard().setFlags(static_cast<std::uint8_t>(taken.first)); return true;
    case StepKind::locks: {
      constexpr std::uint8_t kLockBits = kKeyFlagLocks | kKeyFlagInsert;
      const auto kept = static_cast<std::uint8_t>(pc.keyboard().flags() & ~kLockBits);
      pc.keyboard().setFlags(static_cast<std::uint8_t>(kept | (taken.first & kLockBits)));
      return true;
    }
    case StepKind::move: pc.mouseDriver().moveTo(taken.first, taken.second); return true;
    case StepKind::moveToCell: {
      const MousePosition at = kit::cellPosition(pc, taken.first, taken.second);
      pc.mouseDriver().moveTo(at.x, at.y);
      return true;
    }
    case StepKind::press:
      pc.mouseDriver().press(taken.first);
      // A keyboard look can't show a button, so a release at the next mouse look would hide the
      // press. A press taken at a mouse look is already in that look's answer.
      pressUnseen_ = isKeyboardPoll(poll);
      return false;
    case StepKind::release: pc.mouseDriver().release(taken.first); return false;
    case StepKind::idle: return false;
  }
  return false;
}

void ScriptedHost::pumpInput(EmulatedPc& pc, InputPoll poll) {
  if (isKeyboardPoll(poll)) ++keyboardPolls_;
  // The next keyboard look clears this too and lets the script go on, so a program that doesn't
  // ask for the mouse isn't held up.
  if (pressUnseen_ && poll != InputPoll::shiftFlags) {
    pressUnseen_ = false;
    // This answer shows the button down; the script goes on at the next.
    if (poll == InputPoll::mouse) return;
  }
  // No step of any kind is given while a key is unread, so keys reach the program one at a time.
  if (pc.keyboard().pending() != 0) return;
  while (!steps_.empty()) {
    // Flags, a move and a key in a row can all go at one keyboard look; the key ends it.
    if (!takenBy(steps_.front().kind, poll) || !take(pc, poll)) return;
  }
  if (isKeyboardPoll(poll)) ranOut(pc);
}

void ScriptedHost::ranOut(EmulatedPc& pc) {
  if (dryPolls_++ == 0) report_("ScriptedHost: the program waits for input, but the script has run out");
  // Only keyboard looks that find the buffer empty and the script done count: the first 1,000,000
  // each get an Esc, and the next one stops the program.
  if (dryPolls_ > kDryPollLimit) {
    (void)std::fprintf(stderr, "ScriptedHost: the program ignores Esc and keeps waiting; stopped\n");
    std::abort();
  }
  pc.keyboard().pushKey(kCharEscape, kScanEscape);
}

void ScriptedHost::screenChanged(EmulatedPc&) { ++screenChanges_; }

}  // namespace fieldbox::testing
