// What a recording sees of the machine's input: each look the program takes
// at it, what a front end fed the keyboard and the mouse driver meanwhile,
// and each reading of the DOS clock. A tap only watches, except that it may
// keep one key out of the buffer (the key that asks for a checkpoint).
//
// The devices call their tap as the input reaches them: a key once it is in
// the BIOS buffer (a key dropped by a full buffer never reached it), the
// shift flags when their byte changes (not for the insert bit that a press
// of Ins toggles itself), the mouse when its position or a button changed.
#ifndef FIELDBOX_SRC_EMULATED_INPUT_TAP_HPP
#define FIELDBOX_SRC_EMULATED_INPUT_TAP_HPP

#include <cstdint>

#include "fieldbox/host.hpp"
#include "fieldbox/platform.hpp"

namespace fieldbox {

struct ClockMoment;

class InputTap {
 public:
  InputTap() = default;
  InputTap(const InputTap&) = delete;
  InputTap& operator=(const InputTap&) = delete;
  virtual ~InputTap() = default;

  // Around the host's turn at each look at the input.
  virtual void pollBegins(InputPoll poll) { (void)poll; }
  virtual void pollEnds(InputPoll poll) { (void)poll; }
  // A key about to go into the buffer; true keeps it out, as if it had
  // never been pressed.
  virtual bool withholds(Keystroke key) {
    (void)key;
    return false;
  }
  virtual void keyStored(Keystroke key) { (void)key; }
  virtual void flagsChanged(std::uint8_t flags) { (void)flags; }
  // The position the driver keeps, after its ranges.
  virtual void mouseMoved(std::uint16_t x, std::uint16_t y) {
    (void)x;
    (void)y;
  }
  virtual void buttonChanged(std::uint16_t button, bool down) {
    (void)button;
    (void)down;
  }
  // The moment a DOS Get Date or Get Time answered from.
  virtual void clockRead(const ClockMoment& moment) { (void)moment; }
};

}  // namespace fieldbox

#endif  // FIELDBOX_SRC_EMULATED_INPUT_TAP_HPP
