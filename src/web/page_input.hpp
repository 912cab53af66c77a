// What the controlling page sends, applied to the machine: keys through
// the key tables, the real lock states and held modifiers into the shift
// flags, the mouse from screen-image pixels to the driver's units, and
// pasted text typed as keys. Runs on the program's thread.
#ifndef FIELDBOX_SRC_WEB_PAGE_INPUT_HPP
#define FIELDBOX_SRC_WEB_PAGE_INPUT_HPP

#include <cstdint>

#include "fieldbox/console/held_mouse_queue.hpp"
#include "fieldbox/console/shift_keys.hpp"
#include "fieldbox/console/type_ahead.hpp"
#include "fieldbox/emulated_pc.hpp"
#include "fieldbox/web/protocol.hpp"
#include "fieldbox/window/screen_image.hpp"

namespace fieldbox::web {

class PageInput {
 public:
  explicit PageInput(EmulatedPc& pc) : pc_(pc), shiftKeys_(pc.keyboard()) {}

  // Applies a key, locks, mouse or paste event; screen and geometry are
  // what the page shows, for the mouse.
  void apply(const PageEvent& event, const window::ScreenSnapshot& screen, const window::ScreenGeometry& geometry);
  // Pasted keys into the keyboard buffer as it has room, and mouse events
  // held behind a press until the program has looked at it.
  void feed();
  // The program asked the driver about the mouse, or looked at its input.
  void mousePolled() { mouseSteps_.mousePolled(); }
  void pumped() { mouseSteps_.pumped(); }
  // The page in control went away: the keys it held are let go.
  void letGo();

  std::size_t typeAhead() const { return typed_.waiting(); }

  // Keys a paste may queue; more are dropped.
  static constexpr std::size_t kTypeAheadLimit = 16384;

 private:
  struct MouseStep {
    std::uint8_t kind;  // 0 move, 1 press, 2 release
    std::uint16_t button;
    MousePosition at;
  };

  void key(const PageEvent& event);
  void locks(std::uint8_t lockBits);
  void paste(const std::string& text);
  void queueMouse(const MouseStep& step);
  void applyMouse(const MouseStep& step);

  EmulatedPc& pc_;
  console::ShiftKeys shiftKeys_;
  console::TypeAhead typed_{kTypeAheadLimit};
  console::HeldMouseQueue<MouseStep> mouseSteps_;
  std::uint16_t buttonsDown_ = 0;
};

}  // namespace fieldbox::web

#endif  // FIELDBOX_SRC_WEB_PAGE_INPUT_HPP
