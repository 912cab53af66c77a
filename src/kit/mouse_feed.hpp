// A front end's mouse into the machine's mouse driver, as steps at the
// driver's position. Events come apart from the program's polls (a window's
// or a page's events, a terminal's reports, often a press and its release
// in one read), so a press is held until a poll of the driver has come
// after it (HeldMouseQueue): a program that polls the button state between
// a press and its release always sees the click.
#ifndef FIELDBOX_SRC_KIT_MOUSE_FEED_HPP
#define FIELDBOX_SRC_KIT_MOUSE_FEED_HPP

#include <cstdint>

#include "fieldbox/emulated_pc.hpp"
#include "kit/held_mouse_queue.hpp"

namespace fieldbox::kit {

struct MouseStep {
  // releaseAll: a release that names no button (the older terminal
  // reports), which lets every button go.
  enum class Kind : std::uint8_t { move, press, release, releaseAll };
  Kind kind = Kind::move;
  std::uint16_t button = 0;  // the driver's button: kMouseButtonLeft, Right or Middle
  MousePosition at;          // the driver's units; the buttons field is not used
};

class MouseFeed {
 public:
  // A step from the front end: a move with nothing waiting goes to the
  // driver at once, anything else waits its turn.
  void add(EmulatedPc& pc, const MouseStep& step);
  // The steps no press holds back any longer.
  void feed(EmulatedPc& pc);
  // The program looked at its input, or asked the driver about the mouse.
  void pumped() { queue_.pumped(); }
  void mousePolled() { queue_.mousePolled(); }
  // The source went away (a page left, the window lost the mouse): the
  // buttons it held go up, and what it sent and is still held back goes.
  void letGo(EmulatedPc& pc);
  // Whether a step since the last call moved the cursor the driver shows,
  // so that the screen must be drawn again.
  bool takeCursorMoved();

 private:
  void apply(EmulatedPc& pc, const MouseStep& step);

  HeldMouseQueue<MouseStep> queue_;
  std::uint16_t buttonsDown_ = 0;
  bool cursorMoved_ = false;
};

}  // namespace fieldbox::kit

#endif  // FIELDBOX_SRC_KIT_MOUSE_FEED_HPP
