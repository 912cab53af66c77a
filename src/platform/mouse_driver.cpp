// The emulated mouse driver. Until it is built it behaves as no driver at
// all: every function does nothing and every value reads as 0.
#include "fieldbox/emulated/mouse_driver.hpp"

#include "fieldbox/emulated_pc.hpp"

namespace fieldbox {

// The preset comes back unchanged in the second field, so reset(2) gives {0, 2} and a caller finds
// there the value it passed in.
MouseResetResult MouseDriver::reset(std::uint16_t presetButtons) { return {0, presetButtons}; }
void MouseDriver::show() {}
void MouseDriver::hide() {}
MousePosition MouseDriver::position() const { return {}; }
void MouseDriver::setPosition(std::uint16_t, std::uint16_t) {}
MouseButtonEvents MouseDriver::pressInfo(std::uint16_t) { return {}; }
MouseButtonEvents MouseDriver::releaseInfo(std::uint16_t) { return {}; }
void MouseDriver::setHorizontalRange(std::uint16_t, std::uint16_t) {}
void MouseDriver::setVerticalRange(std::uint16_t, std::uint16_t) {}

// The screen is marked as touched only after the driver has finished the reset, and the driver's
// result is held meanwhile. Showing, hiding and moving the cursor keep the same order.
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
// The pump runs before the driver is asked, so whatever it brings in counts in this answer. In the
// reverse order a caller polling in a loop would see it one call late.
MousePosition EmulatedPc::mouseGetPosition() {
  pump(InputPoll::mouse);
  return mouse_.position();
}
void EmulatedPc::mouseSetPosition(std::uint16_t x, std::uint16_t y) {
  mouse_.setPosition(x, y);
  screenTouched();
}
MouseButtonEvents EmulatedPc::mouseGetPressInfo(std::uint16_t button) {
  pump(InputPoll::mouse);
  return mouse_.pressInfo(button);
}
MouseButtonEvents EmulatedPc::mouseGetReleaseInfo(std::uint16_t button) {
  pump(InputPoll::mouse);
  return mouse_.releaseInfo(button);
}
// Setting a range neither pumps nor marks the screen as touched, unlike setting the position.
void EmulatedPc::mouseSetHorizontalRange(std::uint16_t low, std::uint16_t high) {
  mouse_.setHorizontalRange(low, high);
}
void EmulatedPc::mouseSetVerticalRange(std::uint16_t low, std::uint16_t high) { mouse_.setVerticalRange(low, high); }

}  // namespace fieldbox
