// What the controlling page sends, applied to the machine: keys through
// the key tables into the kit's type-ahead, the real lock states and held
// modifiers into the shift flags, the mouse from screen-image pixels to the
// driver's units into the kit's mouse feed, and pasted text typed as keys.
// Runs on the program's thread.
#ifndef FIELDBOX_SRC_WEB_PAGE_INPUT_HPP
#define FIELDBOX_SRC_WEB_PAGE_INPUT_HPP

#include <cstdint>

#include "fieldbox/console/shift_keys.hpp"
#include "fieldbox/emulated_pc.hpp"
#include "fieldbox/kit/screen_image.hpp"
#include "fieldbox/web/protocol.hpp"
#include "kit/held_mouse_queue.hpp"
#include "kit/mouse_feed.hpp"
#include "kit/type_ahead.hpp"

namespace fieldbox::web {

class PageInput {
 public:
  PageInput(EmulatedPc& pc, kit::TypeAhead& keys, kit::MouseFeed& mouse)
      : pc_(pc), shiftKeys_(pc.keyboard()), keys_(keys), mouse_(mouse) {}

  // Applies a key, locks, mouse or paste event; screen and geometry are
  // what the page shows, for the mouse. The page in control leaving lets
  // go of the keys and buttons it held.
  void apply(const PageEvent& event, const kit::ScreenSnapshot& screen, const kit::ScreenGeometry& geometry);
  void letGo();

 private:
  void key(const PageEvent& event);
  void locks(std::uint8_t lockBits);

  EmulatedPc& pc_;
  console::ShiftKeys shiftKeys_;
  kit::TypeAhead& keys_;
  kit::MouseFeed& mouse_;
};

}  // namespace fieldbox::web

#endif  // FIELDBOX_SRC_WEB_PAGE_INPUT_HPP
