// The emulated BIOS keyboard. Until the key buffer is built no key ever
// waits and the flags read as zero.
#include "fieldbox/emulated/keyboard.hpp"

#include "fieldbox/emulated_pc.hpp"

namespace fieldbox {

Keystroke Keyboard::read() { return {}; }
KeystrokeCheck Keyboard::check() { return {}; }
std::uint8_t Keyboard::shiftFlags() const { return bios_.byte(kBiosKeyboardFlags); }

Keystroke EmulatedPc::keyboardReadKeystroke() {
  pump(InputPoll::keyboardRead);
  return keyboard_.read();
}
KeystrokeCheck EmulatedPc::keyboardCheckKeystroke() {
  pump(InputPoll::keyboardCheck);
  return keyboard_.check();
}
std::uint8_t EmulatedPc::keyboardGetShiftFlags() {
  pump(InputPoll::shiftFlags);
  return keyboard_.shiftFlags();
}
void EmulatedPc::keyboardSetKeyclick(std::uint8_t on) { keyboard_.setKeyclick(on); }

}  // namespace fieldbox
