// Keys in order in front of the BIOS buffer.
#include "kit/type_ahead.hpp"

namespace fieldbox::kit {

void TypeAhead::type(Keyboard& keyboard, Keystroke key) {
  if (waiting_.empty() && keyboard.pending() < kKeyBufferCapacity && keyboard.pushKey(key.character, key.scanCode)) {
    return;
  }
  // A key that pushKey() refuses waits here too.
  waiting_.push_back(key);
}

void TypeAhead::add(std::span<const Keystroke> keys) { waiting_.insert(waiting_.end(), keys.begin(), keys.end()); }

void TypeAhead::feed(Keyboard& keyboard) {
  while (!waiting_.empty() && keyboard.pending() < kKeyBufferCapacity) {
    // The key stays in front until pushKey() accepts it, so a refusal loses nothing and keeps the
    // order.
    const Keystroke key = waiting_.front();
    if (!keyboard.pushKey(key.character, key.scanCode)) break;
    waiting_.pop_front();
  }
}

void TypeAhead::clear() {
  waiting_.clear();
  cancelAltCode();
}

void TypeAhead::altDigit(std::uint8_t digit) {
  altEntry_ = true;
  // The cast keeps the remainder modulo 256: digits 3, 2, 1 give 3, 32, then 321 - 256 = 65.
  altCode_ = static_cast<std::uint8_t>(altCode_ * 10 + digit);
}

void TypeAhead::altReleased(Keyboard& keyboard) {
  if (!altEntry_) return;
  // Going through type() puts the code behind keys already waiting.
  if (altCode_ != 0) type(keyboard, {altCode_, 0});
  cancelAltCode();
}

void TypeAhead::cancelAltCode() {
  altEntry_ = false;
  altCode_ = 0;
}

}  // namespace fieldbox::kit
