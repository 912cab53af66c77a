// The emulated BIOS keyboard: key buffer, shift flags and keyboard click.
#ifndef FIELDBOX_EMULATED_KEYBOARD_HPP
#define FIELDBOX_EMULATED_KEYBOARD_HPP

#include <cstdint>

#include "fieldbox/emulated/bios_data_area.hpp"
#include "fieldbox/platform.hpp"

namespace fieldbox {

class Keyboard {
 public:
  explicit Keyboard(BiosDataArea& bios) : bios_(bios) {}

  Keystroke read();
  KeystrokeCheck check();
  std::uint8_t shiftFlags() const;
  void setKeyclick(std::uint8_t on) { keyclick_ = on != 0; }
  bool keyclick() const { return keyclick_; }

 private:
  BiosDataArea& bios_;
  bool keyclick_ = false;
};

}  // namespace fieldbox

#endif  // FIELDBOX_EMULATED_KEYBOARD_HPP
