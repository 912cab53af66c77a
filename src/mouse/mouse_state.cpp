// The mouse layer: whether the mouse has been looked for, whether the
// program switched the library's use of it off, and the driver resets and
// whole-screen ranges that the field editor and the BASIC routines share.
#include "mouse/mouse_state.hpp"

#include <cstdint>

#include "fieldbox/mouse.hpp"
#include "fieldbox/platform.hpp"

namespace fieldbox {

Integer mouseState = kMouseNotLookedFor;

namespace {

constexpr std::uint16_t kNoButtons = 0;
constexpr std::uint16_t kLastX = 639;
constexpr std::uint16_t kLastY = 199;
constexpr std::uint16_t kCentreX = 320;
constexpr std::uint16_t kCentreY = 100;

// 0, -1 and -2 all mean there is no mouse to set up.
bool usable(Integer state) { return state != 0 && state != kMouseNotLookedFor && state != kMouseSwitchedOff; }

}  // namespace

Integer OVERIDEM() {
  // The preset is what a missing driver leaves in the button count.
  const auto reply = platform().mouseReset(kNoButtons);
  // Stored as the driver gave it: a count of 0xFFFF reads back as -1, "not
  // looked for yet", and the next BASTVKM resets the driver again.
  mouseState = static_cast<Integer>(reply.buttons);
  return mouseState;
}

Integer BASTVKM() {
  if (mouseState == kMouseNotLookedFor) OVERIDEM();
  if (usable(mouseState)) RESETM2();
  return mouseState;
}

void RESETM2() {
  platform().mouseSetVerticalRange(0, kLastY);
  platform().mouseSetHorizontalRange(0, kLastX);
}

void RESETM() {
  RESETM2();
  platform().mouseSetPosition(kCentreX, kCentreY);
}

void TVKMOUSE(Integer& mouseStatus) {
  if (mouseStatus == -1) {
    mouseState = kMouseSwitchedOff;
    mouseStatus = kMouseSwitchedOff;
    return;
  }
  mouseStatus = OVERIDEM();
}

}  // namespace fieldbox
