// The emulated mouse driver, interrupt 33h functions 0 to 8. Button bits:
// bit 0 left, bit 1 right, bit 2 middle, 1 meaning down.
#include "fieldbox/emulated/mouse_driver.hpp"

#include <algorithm>
#include <ostream>
#include <utility>

#include "emulated/input_tap.hpp"
#include "fieldbox/emulated_pc.hpp"

namespace fieldbox {

namespace {

// The program's side of the driver: each service puts its number in the call log. moveTo, press
// and release have none, since they carry input from the host.
constexpr std::uint16_t kResetFunction = 0;
constexpr std::uint16_t kShowFunction = 1;
constexpr std::uint16_t kHideFunction = 2;
constexpr std::uint16_t kStatusFunction = 3;
constexpr std::uint16_t kSetPositionFunction = 4;
constexpr std::uint16_t kPressFunction = 5;
constexpr std::uint16_t kReleaseFunction = 6;
constexpr std::uint16_t kHorizontalRangeFunction = 7;
constexpr std::uint16_t kVerticalRangeFunction = 8;

// The driver's answer in AX to a reset when it is there.
constexpr std::uint16_t kDriverInstalled = 0xFFFF;
// As a button count this stands for two buttons: hasButton reads it as 2, while reset hands it
// back as it is.
constexpr std::uint16_t kTwoButtonsReported = 0xFFFF;

// Driver coordinates are signed words.
std::int16_t asSigned(std::uint16_t value) { return static_cast<std::int16_t>(value); }

// Compared as signed words, so 0xFFFF is -1 and clamps to a low end of 0, not to the high end.
// std::clamp needs low no greater than high, which normalisedRange sees to for the ranges.
std::uint16_t clampSigned(std::uint16_t value, std::uint16_t low, std::uint16_t high) {
  return static_cast<std::uint16_t>(std::clamp(asSigned(value), asSigned(low), asSigned(high)));
}

// Ends in either order, kept on the virtual screen.
MouseRange normalisedRange(std::uint16_t low, std::uint16_t high, std::uint16_t size) {
  // The swap comes first, because clamping keeps the order of the ends but does not mend it. For a
  // size of 640, low 700 and high 100 become 100 and 700, then 100 and 639.
  if (asSigned(high) < asSigned(low)) std::swap(low, high);
  const auto last = static_cast<std::uint16_t>(size - 1);
  return {clampSigned(low, 0, last), clampSigned(high, 0, last)};
}

std::uint16_t buttonBit(std::uint16_t button) { return static_cast<std::uint16_t>(1U << button); }

}  // namespace

std::ostream& operator<<(std::ostream& out, const MouseCall& call) {
  return out << "fn" << call.function << "(" << call.first << ", " << call.second << ")";
}

// Keeps the latest kMouseCallLogLimit calls, dropping the oldest. The services log before they
// look at installed_, so calls to an absent driver are listed too.
void MouseDriver::logCall(std::uint16_t function, std::uint16_t first, std::uint16_t second) {
  if (log_.size() == kMouseCallLogLimit) log_.pop_front();
  log_.push_back({function, first, second});
}

void MouseDriver::place(std::uint16_t x, std::uint16_t y) {
  x_ = clampSigned(x, horizontal_.low, horizontal_.high);
  y_ = clampSigned(y, vertical_.low, vertical_.high);
}

// Two limits: the buttons the mouse has, and the counter slots, so that press and release can
// index their arrays with a button that passes.
bool MouseDriver::hasButton(std::uint16_t button) const {
  const std::uint16_t count = buttonCount_ == kTwoButtonsReported ? 2 : buttonCount_;
  return button < kButtonSlots && button < count;
}

// Held buttons stay as they are in buttons_: one held down through a reset still reads as down,
// and its release is counted afterwards. With no driver the caller's own button value comes back
// unchanged.
MouseResetResult MouseDriver::reset(std::uint16_t presetButtons) {
  logCall(kResetFunction);
  if (!installed_) return {0, presetButtons};
  // Counts as hidden once, so a single show brings the flag to 0.
  cursorFlag_ = -1;
  horizontal_ = {0, kMouseScreenWidth - 1};
  vertical_ = {0, kMouseScreenHeight - 1};
  x_ = kMouseScreenWidth / 2;
  y_ = kMouseScreenHeight / 2;
  presses_ = {};
  releases_ = {};
  return {kDriverInstalled, buttonCount_};
}

void MouseDriver::show() {
  logCall(kShowFunction);
  // The flag stops at 0, so surplus shows are not saved up and the next hide takes effect at once.
  // After two hides from 0 it takes two shows to get back.
  if (installed_ && cursorFlag_ < 0) ++cursorFlag_;
}

void MouseDriver::hide() {
  logCall(kHideFunction);
  // The flag bottoms out where a word would wrap; no program hides the
  // cursor 32768 times, but it must not turn visible if one did.
  if (installed_ && cursorFlag_ > INT16_MIN) --cursorFlag_;
}

MousePosition MouseDriver::status() {
  logCall(kStatusFunction);
  return position();
}

MousePosition MouseDriver::position() const {
  if (!installed_) return {};
  return {buttons_, x_, y_};
}

void MouseDriver::setPosition(std::uint16_t x, std::uint16_t y) {
  logCall(kSetPositionFunction, x, y);
  if (installed_) place(x, y);
}

// Reading clears the count but leaves the position, so a second call with no event between gives
// count 0 and the same place. A button without a slot gets the current button state and zeros.
MouseButtonEvents MouseDriver::takeEvents(std::array<ButtonCounter, kButtonSlots>& counters, std::uint16_t button) {
  if (!installed_) return {};
  if (button >= kButtonSlots) return {buttons_, 0, 0, 0};
  auto& counter = counters[button];
  const MouseButtonEvents events{buttons_, counter.count, counter.x, counter.y};
  counter.count = 0;
  return events;
}

MouseButtonEvents MouseDriver::pressInfo(std::uint16_t button) {
  logCall(kPressFunction, button);
  return takeEvents(presses_, button);
}

MouseButtonEvents MouseDriver::releaseInfo(std::uint16_t button) {
  logCall(kReleaseFunction, button);
  return takeEvents(releases_, button);
}

void MouseDriver::setHorizontalRange(std::uint16_t low, std::uint16_t high) {
  logCall(kHorizontalRangeFunction, low, high);
  if (!installed_) return;
  horizontal_ = normalisedRange(low, high, kMouseScreenWidth);
  // Pulls the cursor into the new range: at x 500, a range of 0 to 300 moves it to 300. The tap is
  // not told, as the program caused the move.
  place(x_, y_);
}

void MouseDriver::setVerticalRange(std::uint16_t low, std::uint16_t high) {
  logCall(kVerticalRangeFunction, low, high);
  if (!installed_) return;
  vertical_ = normalisedRange(low, high, kMouseScreenHeight);
  place(x_, y_);
}

// The host's movement. The comparison uses the clamped position, so pushing on against the edge of
// a range reports nothing to the tap.
void MouseDriver::moveTo(std::uint16_t x, std::uint16_t y) {
  if (!installed_) return;
  const std::uint16_t oldX = x_;
  const std::uint16_t oldY = y_;
  place(x, y);
  if (tap_ != nullptr && (x_ != oldX || y_ != oldY)) tap_->mouseMoved(x_, y_);
}

// A press of a button already down is ignored, so a host that repeats it adds no count and no tap
// event. The counter keeps the place of the latest press only.
void MouseDriver::press(std::uint16_t button) {
  if (!installed_ || !hasButton(button) || (buttons_ & buttonBit(button)) != 0) return;
  buttons_ = static_cast<std::uint16_t>(buttons_ | buttonBit(button));
  auto& counter = presses_[button];
  ++counter.count;
  counter.x = x_;
  counter.y = y_;
  if (tap_ != nullptr) tap_->buttonChanged(button, true);
}

// Counts only when the button was down, and records where the cursor is at the release, which may
// differ from the place of the press.
void MouseDriver::release(std::uint16_t button) {
  if (!installed_ || !hasButton(button) || (buttons_ & buttonBit(button)) == 0) return;
  buttons_ = static_cast<std::uint16_t>(buttons_ & ~buttonBit(button));
  auto& counter = releases_[button];
  ++counter.count;
  counter.x = x_;
  counter.y = y_;
  if (tap_ != nullptr) tap_->buttonChanged(button, false);
}

MouseResetResult EmulatedPc::mouseReset(std::uint16_t presetButtons) {
  const auto result = mouse_.reset(presetButtons);
  screenTouched();
  return result;
}
void EmulatedPc::mouseShowCursor() {
  mouse_.show();
  screenTouched();
}
void EmulatedPc::mouseHideCursor() {
  mouse_.hide();
  screenTouched();
}
// The host's turn comes first, so movement it feeds in now is already in this answer.
MousePosition EmulatedPc::mouseGetPosition() {
  pump(InputPoll::mouse);
  return mouse_.status();
}
void EmulatedPc::mouseSetPosition(std::uint16_t x, std::uint16_t y) {
  mouse_.setPosition(x, y);
  screenTouched();
}
// Presses that arrive during the pump are included in the count returned, and then cleared with
// it.
MouseButtonEvents EmulatedPc::mouseGetPressInfo(std::uint16_t button) {
  pump(InputPoll::mouse);
  return mouse_.pressInfo(button);
}
MouseButtonEvents EmulatedPc::mouseGetReleaseInfo(std::uint16_t button) {
  pump(InputPoll::mouse);
  return mouse_.releaseInfo(button);
}
// A new range may move the cursor into it.
void EmulatedPc::mouseSetHorizontalRange(std::uint16_t low, std::uint16_t high) {
  mouse_.setHorizontalRange(low, high);
  screenTouched();
}
void EmulatedPc::mouseSetVerticalRange(std::uint16_t low, std::uint16_t high) {
  mouse_.setVerticalRange(low, high);
  screenTouched();
}

}  // namespace fieldbox
