// Terminal events to keys, shift flags and the mouse.
#include "console/input_translator.hpp"

#include <array>

namespace fieldbox::console {
namespace {

// The Linux console's lock lights as KDGKBLED gives them.
constexpr std::uint8_t kConsoleScrollLock = 0x01;
constexpr std::uint8_t kConsoleNumLock = 0x02;
constexpr std::uint8_t kConsoleCapsLock = 0x04;

// Its shift state, a bit for each of the keymap's modifiers by number:
// Shift 0, Ctrl 2, Alt 3 (AltGr, 1, is no PC modifier).
constexpr std::uint8_t kConsoleShift = 1U << 0U;
constexpr std::uint8_t kConsoleCtrl = 1U << 2U;
constexpr std::uint8_t kConsoleAlt = 1U << 3U;

// The terminal numbers the buttons left, middle, right; the driver left,
// right, middle.
constexpr std::array<std::uint16_t, 3> kDriverButton = {kMouseButtonLeft, kMouseButtonMiddle, kMouseButtonRight};

}  // namespace

std::uint8_t consoleModifiers(std::uint8_t shiftState) {
  return static_cast<std::uint8_t>(((shiftState & kConsoleShift) != 0 ? kModShift : 0) |
                                   ((shiftState & kConsoleCtrl) != 0 ? kModCtrl : 0) |
                                   ((shiftState & kConsoleAlt) != 0 ? kModAlt : 0));
}

void InputTranslator::setOrigin(std::uint16_t row, std::uint16_t column) {
  originRow_ = row;
  originColumn_ = column;
}

bool InputTranslator::feed(const InputEvent& event, Clock::time_point now, std::uint8_t consoleShift) {
  if (event.locksKnown) followReportedLocks(event);
  switch (event.kind) {
    case InputKind::key: feedKey(event, now, consoleShift); return false;
    case InputKind::modifierKey: feedModifierKey(event); return false;
    case InputKind::mouse: return feedMouse(event.mouse, now);
    default: return false;
  }
}

// Kitty's reports of a lock key's own press and release may carry that
// lock's state before the key or after it, as its reading of the display
// and the key's event fall (both seen in kitty 0.26: the press that turns
// Caps Lock on with its bit set or not, the release of the one that turns
// it off with its bit still set). A lock key's events say nothing of their
// own lock, which their press toggles; the other locks' bits, and every
// bit of every other key, are the terminal's word.
void InputTranslator::followReportedLocks(const InputEvent& event) {
  const bool lockKey = event.kind == InputKind::modifierKey;
  const auto follow = [&](ModifierKey lock, bool on) {
    if (!lockKey || event.modifierKey != lock) shift_.setLock(lock, on);
  };
  follow(ModifierKey::capsLock, event.capsLock);
  follow(ModifierKey::numLock, event.numLock);
}

void InputTranslator::feedKey(const InputEvent& event, Clock::time_point now, std::uint8_t consoleShift) {
  if (reports_ == ModifierReports::withKeys) {
    shift_.hold(event.modifiers);
    momentary_ = true;
    modifiersSeen_ = now;
  }
  const Keystroke key = reports_ == ModifierReports::fromConsole
                            ? withConsoleModifiers(event, consoleModifiers(consoleShift)).key
                            : event.key;
  input_.type(pc_, key, now);
}

void InputTranslator::feedModifierKey(const InputEvent& event) {
  if (event.released) {
    shift_.keyUp(event.modifierKey);
  } else {
    shift_.keyDown(event.modifierKey);
  }
}

bool InputTranslator::feedMouse(const MouseReport& report, Clock::time_point now) {
  kit::MouseStep step;
  step.at = kit::cellPosition(pc_, static_cast<int>(report.column) - originColumn_,
                              static_cast<int>(report.row) - originRow_);
  if (report.button < kDriverButton.size() && report.action != MouseAction::motion) {
    step.kind = report.action == MouseAction::press ? kit::MouseStep::Kind::press : kit::MouseStep::Kind::release;
    step.button = kDriverButton[report.button];
  } else if (report.action == MouseAction::release) {
    // The X10 form's release names no button: all of them are up.
    step.kind = kit::MouseStep::Kind::releaseAll;
  }
  input_.mouse(pc_, step, now);
  return pc_.mouseDriver().cursorVisible();
}

void InputTranslator::followConsoleLocks(std::uint8_t leds) {
  shift_.setLock(ModifierKey::scrollLock, (leds & kConsoleScrollLock) != 0);
  shift_.setLock(ModifierKey::numLock, (leds & kConsoleNumLock) != 0);
  shift_.setLock(ModifierKey::capsLock, (leds & kConsoleCapsLock) != 0);
}

void InputTranslator::followConsoleShift(std::uint8_t shiftState) { shift_.hold(consoleModifiers(shiftState)); }

void InputTranslator::expire(Clock::time_point now) {
  if (!momentary_ || now - modifiersSeen_ < kMomentaryModifiers) return;
  momentary_ = false;
  shift_.hold(0);
}

}  // namespace fieldbox::console
