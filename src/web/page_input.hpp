// What the controlling page sends, applied to the machine: keys through
// the key tables into the kit's input queue, the real lock states and held
// modifiers into the shift flags, the mouse from screen-image pixels to the
// driver's units into the same queue, and pasted text typed as keys.
// Runs on the program's thread.
#ifndef FIELDBOX_SRC_WEB_PAGE_INPUT_HPP
#define FIELDBOX_SRC_WEB_PAGE_INPUT_HPP

#include <cstdint>

#include "console/shift_keys.hpp"
#include "fieldbox/emulated_pc.hpp"
#include "fieldbox/kit/screen_image.hpp"
#include "kit/input_queue.hpp"
#include "web/protocol.hpp"

namespace fieldbox::web {

class PageInput {
 public:
  PageInput(EmulatedPc& pc, kit::InputQueue& input) : pc_(pc), shiftKeys_(pc.keyboard()), input_(input) {}

  // Applies a key, locks, mouse or paste event; screen and geometry are
  // what the page shows, for the mouse. The page in control leaving lets
  // go of the keys and buttons it held.
  void apply(const PageEvent& event, const kit::ScreenSnapshot& screen, const kit::ScreenGeometry& geometry,
             kit::Clock::time_point now);
  void letGo();

 private:
  void key(const PageEvent& event, kit::Clock::time_point now);
  void locks(std::uint8_t lockBits);

  EmulatedPc& pc_;
  console::ShiftKeys shiftKeys_;
  kit::InputQueue& input_;
};

}  // namespace fieldbox::web

#endif  // FIELDBOX_SRC_WEB_PAGE_INPUT_HPP
