// Mouse steps from a front end whose events arrive apart from the
// program's polls (a window, a page). A press is held until a poll of the
// driver has come after it, so a program that polls the button state
// between a press and its release always sees the click; the steps behind
// it wait. A move with nothing waiting goes at once. Past kLimit waiting
// steps the program is not looking at the mouse, and all of them go.
#ifndef FIELDBOX_SRC_KIT_HELD_MOUSE_QUEUE_HPP
#define FIELDBOX_SRC_KIT_HELD_MOUSE_QUEUE_HPP

#include <cstddef>
#include <cstdint>
#include <deque>

namespace fieldbox::kit {

template <class Step>
class HeldMouseQueue {
 public:
  static constexpr std::size_t kLimit = 256;

  // A step from the front end; apply(step) puts one on the driver.
  template <class Apply>
  void add(const Step& step, bool move, Apply apply) {
    if (move && steps_.empty() && !holding()) {
      apply(step);
      return;
    }
    steps_.push_back(step);
    if (steps_.size() > kLimit) {
      pressHeld_ = false;
      while (!steps_.empty()) {
        apply(steps_.front());
        steps_.pop_front();
      }
    }
  }
  // The steps no press holds back any longer; isPress(step) says which
  // step is a press.
  template <class Apply, class IsPress>
  void applyDue(Apply apply, IsPress isPress) {
    while (!steps_.empty() && !holding()) {
      const Step step = steps_.front();
      steps_.pop_front();
      apply(step);
      if (isPress(step)) {
        pressHeld_ = true;
        pressPump_ = pumps_;
      }
    }
  }
  // The program looked at its input, or asked the driver about the mouse.
  void pumped() { ++pumps_; }
  void mousePolled() { lastMousePump_ = pumps_; }
  void clear() {
    steps_.clear();
    pressHeld_ = false;
  }

 private:
  bool holding() {
    if (pressHeld_ && lastMousePump_ >= pressPump_ && lastMousePump_ < pumps_) pressHeld_ = false;
    return pressHeld_;
  }

  std::deque<Step> steps_;
  bool pressHeld_ = false;  // a press not yet seen by a mouse poll holds the steps behind it
  std::uint64_t pumps_ = 0;
  std::uint64_t pressPump_ = 0;
  std::uint64_t lastMousePump_ = 0;
};

}  // namespace fieldbox::kit

#endif  // FIELDBOX_SRC_KIT_HELD_MOUSE_QUEUE_HPP
