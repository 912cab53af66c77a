// The emulated mouse driver on its 640 x 200 virtual screen.
#ifndef FIELDBOX_EMULATED_MOUSE_DRIVER_HPP
#define FIELDBOX_EMULATED_MOUSE_DRIVER_HPP

#include <cstdint>

#include "fieldbox/platform.hpp"

namespace fieldbox {

class MouseDriver {
 public:
  MouseResetResult reset(std::uint16_t presetButtons);
  void show();
  void hide();
  MousePosition position() const;
  void setPosition(std::uint16_t x, std::uint16_t y);
  MouseButtonEvents pressInfo(std::uint16_t button);
  MouseButtonEvents releaseInfo(std::uint16_t button);
  void setHorizontalRange(std::uint16_t low, std::uint16_t high);
  void setVerticalRange(std::uint16_t low, std::uint16_t high);
};

}  // namespace fieldbox

#endif  // FIELDBOX_EMULATED_MOUSE_DRIVER_HPP
