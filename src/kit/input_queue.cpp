// Keys and mouse steps in order in front of the machine.
#include "kit/input_queue.hpp"

#include <algorithm>
#include <array>

#include "console/screen_frame.hpp"

namespace fieldbox::kit {
namespace {

constexpr std::array<std::uint16_t, 3> kButtons = {kMouseButtonLeft, kMouseButtonRight, kMouseButtonMiddle};
constexpr std::uint16_t kGraphicsColumns = 80;

bool roomFor(const Keyboard& keyboard) { return keyboard.pending() < kKeyBufferCapacity; }

}  // namespace

// The limits are worked out as int, so zero columns or rows give -1, which std::max raises to 0;
// std::clamp needs a high bound no lower than its low one. In a 40-column mode column 100 becomes
// 39, and x is 39 * 16 = 624.
MousePosition cellPosition(EmulatedPc& pc, int column, int row) {
  const Video& video = pc.video();
  const std::uint16_t columns = video.textMode() ? video.columns() : kGraphicsColumns;
  const auto cellColumn = static_cast<std::uint16_t>(std::clamp(column, 0, std::max(columns - 1, 0)));
  const auto cellRow = static_cast<std::uint16_t>(std::clamp(row, 0, std::max(video.rows() - 1, 0)));
  MousePosition at;
  at.x = static_cast<std::uint16_t>(cellColumn * console::mouseUnitsAcross(columns));
  at.y = static_cast<std::uint16_t>(cellRow * console::kMouseUnitsDown);
  return at;
}

// --- keys ---------------------------------------------------------------------------

void InputQueue::type(EmulatedPc& pc, Keystroke key, Clock::time_point now) {
  // What already waits gets its chance first; the new key takes the direct way only if that
  // empties the queue.
  feed(pc, now);
  Keyboard& keyboard = pc.keyboard();
  if (waiting_.empty() && roomFor(keyboard) && keyboard.pushKey(key.character, key.scanCode)) return;
  // A key the buffer did not take is kept, and keys_ goes up with it: feed() takes one off for
  // each key it passes on.
  waiting_.push_back({true, key, {}});
  ++keys_;
}

// Nothing is fed here, as no machine is given: the keys stay until the next feed().
void InputQueue::add(std::span<const Keystroke> keys) {
  for (const Keystroke key : keys) waiting_.push_back({true, key, {}});
  keys_ += keys.size();
}

// --- the mouse ----------------------------------------------------------------------

void InputQueue::mouse(EmulatedPc& pc, const MouseStep& step, Clock::time_point now) {
  waiting_.push_back({false, {}, step});
  feed(pc, now);
}

void InputQueue::mousePolled() {
  // Only the first poll counts. A later one moving seenAt_ up to the current look would prolong
  // the hold.
  if (pressHeld_ && seenAt_ == 0) seenAt_ = looks_;
}

// A press seen by a poll holds no longer once the program's look at its
// input in which the poll came is over.
bool InputQueue::held(Clock::time_point now) {
  // A press polled in look 5 sets seenAt_ to 5 and still holds; pumped() makes looks_ 6, and 5 < 6
  // ends the hold.
  if (pressHeld_ && ((seenAt_ != 0 && seenAt_ < looks_) || now - pressedAt_ >= kLongestHold)) pressHeld_ = false;
  return pressHeld_;
}

Clock::time_point InputQueue::holdEnds() const {
  return pressHeld_ && !waiting_.empty() ? pressedAt_ + kLongestHold : Clock::time_point::max();
}

void InputQueue::apply(EmulatedPc& pc, const MouseStep& step, Clock::time_point now) {
  MouseDriver& mouse = pc.mouseDriver();
  const MousePosition before = mouse.position();
  mouse.moveTo(step.at.x, step.at.y);
  switch (step.kind) {
    case MouseStep::Kind::move: break;
    case MouseStep::Kind::press:
      mouse.press(step.button);
      // The button's number is its bit's position in buttonsDown_, which letGo() reads to know
      // what to release.
      buttonsDown_ = static_cast<std::uint16_t>(buttonsDown_ | 1U << step.button);
      pressHeld_ = true;
      pressedAt_ = now;
      seenAt_ = 0;
      break;
    case MouseStep::Kind::release:
      mouse.release(step.button);
      buttonsDown_ = static_cast<std::uint16_t>(buttonsDown_ & ~(1U << step.button));
      break;
    case MouseStep::Kind::releaseAll:
      for (const std::uint16_t button : kButtons) mouse.release(button);
      buttonsDown_ = 0;
      break;
  }
  const MousePosition after = mouse.position();
  // The flag is only set here, so it survives several steps until takeCursorMoved() clears it.
  if (mouse.cursorVisible() && (after.x != before.x || after.y != before.y)) cursorMoved_ = true;
}

bool InputQueue::takeCursorMoved() { return std::exchange(cursorMoved_, false); }

// --- feeding ------------------------------------------------------------------------

void InputQueue::feed(EmulatedPc& pc, Clock::time_point now) {
  Keyboard& keyboard = pc.keyboard();
  while (!waiting_.empty()) {
    const Item& item = waiting_.front();
    if (item.isKey) {
      // A key that cannot go stays at the front and stops everything behind it, moves included.
      if (!roomFor(keyboard) || !keyboard.pushKey(item.key.character, item.key.scanCode)) return;
      --keys_;
    } else {
      // A move goes past a held press: the pointer follows the hand, and
      // the press is still seen.
      if (item.step.kind != MouseStep::Kind::move && held(now)) return;
      apply(pc, item.step, now);
    }
    // Popped only after use, since item refers into the queue.
    waiting_.pop_front();
  }
}

void InputQueue::letGo(EmulatedPc& pc) {
  // Releases waiting here are dropped too, so the loop below releases the held buttons on the
  // driver itself. keys_ stays right because no key is erased.
  std::erase_if(waiting_, [](const Item& item) { return !item.isKey; });
  for (const std::uint16_t button : kButtons) {
    if ((buttonsDown_ & 1U << button) != 0) pc.mouseDriver().release(button);
  }
  buttonsDown_ = 0;
  pressHeld_ = false;
  cancelAltCode();
}

// The buttons are forgotten without telling the driver, so a letGo() meant to release them must
// come before this.
void InputQueue::clear() {
  waiting_.clear();
  keys_ = 0;
  pressHeld_ = false;
  buttonsDown_ = 0;
  cancelAltCode();
}

// --- Alt with the keypad's digits -----------------------------------------------------

void InputQueue::altDigit(std::uint8_t digit) {
  altEntry_ = true;
  // The cast keeps the code modulo 256: digits 3, 2, 1 give 3, 32, then 321 - 256 = 65.
  altCode_ = static_cast<std::uint8_t>(altCode_ * 10 + digit);
}

void InputQueue::altReleased(EmulatedPc& pc, Clock::time_point now) {
  if (!altEntry_) return;
  if (altCode_ != 0) type(pc, {altCode_, 0}, now);
  cancelAltCode();
}

void InputQueue::cancelAltCode() {
  altEntry_ = false;
  altCode_ = 0;
}

}  // namespace fieldbox::kit
