// The keyboard's lock lights as the X display shows them, for a terminal
// that reports no lock keys of its own (xterm and most others: Caps Lock
// and Num Lock send nothing). libX11 is loaded when a terminal needs it,
// so the library runs where it is not installed.
#ifndef FIELDBOX_SRC_CONSOLE_DISPLAY_LIGHTS_HPP
#define FIELDBOX_SRC_CONSOLE_DISPLAY_LIGHTS_HPP

#include <cstdint>
#include <memory>
#include <optional>

namespace fieldbox::console {

class DisplayLights {
 public:
  // The display the terminal's window is on: where the terminal is an X
  // window (WINDOWID set) on DISPLAY, seen directly rather than through a
  // multiplexer that may outlive the display (tmux, screen). Null where
  // there is none or libX11 is missing.
  static std::unique_ptr<DisplayLights> open();
  ~DisplayLights();
  DisplayLights(const DisplayLights&) = delete;
  DisplayLights& operator=(const DisplayLights&) = delete;

  // The lights, in the Linux console's KDGKBLED bits: 1 Scroll Lock,
  // 2 Num Lock, 4 Caps Lock.
  std::optional<std::uint8_t> read();

 private:
  explicit DisplayLights(void* display);

  // Read only where the library is built with Xlib's headers.
  [[maybe_unused]] void* display_;  // Xlib's Display, kept opaque to keep its macros out
  // The display's indicator numbers of Scroll, Num and Caps Lock.
  [[maybe_unused]] int scroll_ = -1;
  [[maybe_unused]] int num_ = -1;
  [[maybe_unused]] int caps_ = -1;
};

}  // namespace fieldbox::console

#endif  // FIELDBOX_SRC_CONSOLE_DISPLAY_LIGHTS_HPP
