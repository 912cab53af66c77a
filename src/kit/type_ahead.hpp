// The keys on their way into the machine's key buffer, in the order they
// came: typed, pasted, or entered as an Alt-keypad code. The BIOS buffer
// keeps its fifteen keys and every rule a program sees; a key goes into it
// as the keyboard interrupt would put it there, once it has room. What
// comes faster (a burst, a paste, a barcode scanner) waits here and is fed
// as the program takes keys, so that no key is lost on the way in. A front
// end whose own input can wait (a terminal's unread bytes, a page told to
// hold) stops taking it while holding() says enough keys wait already.
#ifndef FIELDBOX_SRC_KIT_TYPE_AHEAD_HPP
#define FIELDBOX_SRC_KIT_TYPE_AHEAD_HPP

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>

#include "fieldbox/emulated/keyboard.hpp"
#include "fieldbox/platform.hpp"

namespace fieldbox::kit {

class TypeAhead {
 public:
  // Keys waiting from which a front end leaves its input where it is.
  static constexpr std::size_t kHoldAt = 4096;

  // A key typed: into the buffer at once when it has room and nothing
  // waits, else behind the keys that wait.
  void type(Keyboard& keyboard, Keystroke key);
  // Keys of a paste, behind those waiting.
  void add(std::span<const Keystroke> keys);
  // As many waiting keys as the buffer has room for.
  void feed(Keyboard& keyboard);
  std::size_t waiting() const { return waiting_.size(); }
  bool holding() const { return waiting_.size() >= kHoldAt; }
  // The keys waiting are dropped (the machine is put away).
  void clear();

  // A keypad digit with Alt held: the code so far, times ten, plus it
  // (kept to a byte, as the PC keeps it).
  void altDigit(std::uint8_t digit);
  // Alt went up and none is held: the code entered is typed; a code of 0
  // types nothing.
  void altReleased(Keyboard& keyboard);
  void cancelAltCode();

 private:
  std::deque<Keystroke> waiting_;
  bool altEntry_ = false;
  std::uint8_t altCode_ = 0;
};

}  // namespace fieldbox::kit

#endif  // FIELDBOX_SRC_KIT_TYPE_AHEAD_HPP
