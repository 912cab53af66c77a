// The keys a front end types into the machine's key buffer, for the front
// ends whose keys come as events (a window, a page). A key typed goes into
// the buffer at once, and one that finds it full is lost, as on the PC;
// while keys of a paste still wait, it waits behind them. Alt with keypad
// digits enters a character code, typed when Alt goes up.
#ifndef FIELDBOX_CONSOLE_TYPE_AHEAD_HPP
#define FIELDBOX_CONSOLE_TYPE_AHEAD_HPP

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>

#include "fieldbox/emulated/keyboard.hpp"
#include "fieldbox/platform.hpp"

namespace fieldbox::console {

class TypeAhead {
 public:
  // At most limit keys wait; more are dropped.
  explicit TypeAhead(std::size_t limit) : limit_(limit) {}

  void type(Keyboard& keyboard, Keystroke key) {
    if (waiting_.empty()) {
      keyboard.pushKey(key.character, key.scanCode);
    } else if (waiting_.size() < limit_) {
      waiting_.push_back(key);
    }
  }
  // Keys of a paste, behind those waiting; fed as the buffer makes room.
  void add(std::span<const Keystroke> keys) {
    for (const Keystroke key : keys) {
      if (waiting_.size() < limit_) waiting_.push_back(key);
    }
  }
  void feed(Keyboard& keyboard) {
    while (!waiting_.empty() && keyboard.pending() < kKeyBufferCapacity) {
      const Keystroke key = waiting_.front();
      waiting_.pop_front();
      if (!keyboard.pushKey(key.character, key.scanCode)) break;
    }
  }
  std::size_t waiting() const { return waiting_.size(); }
  void clear() { waiting_.clear(); }

  // A keypad digit with Alt held: the code so far, times ten, plus it
  // (kept to a byte, as the PC keeps it).
  void altDigit(std::uint8_t digit) {
    altEntry_ = true;
    altCode_ = static_cast<std::uint8_t>(altCode_ * 10 + digit);
  }
  // Alt went up and none is held: the code entered is typed; a code of 0
  // types nothing.
  void altReleased(Keyboard& keyboard) {
    if (!altEntry_) return;
    if (altCode_ != 0) type(keyboard, {altCode_, 0});
    cancelAltCode();
  }
  void cancelAltCode() {
    altEntry_ = false;
    altCode_ = 0;
  }

 private:
  std::size_t limit_;
  std::deque<Keystroke> waiting_;
  bool altEntry_ = false;
  std::uint8_t altCode_ = 0;
};

}  // namespace fieldbox::console

#endif  // FIELDBOX_CONSOLE_TYPE_AHEAD_HPP
