// The front ends' mouse steps into the driver.
#include "kit/mouse_feed.hpp"

#include <array>

namespace fieldbox::kit {
namespace {

constexpr std::array<std::uint16_t, 3> kButtons = {kMouseButtonLeft, kMouseButtonRight, kMouseButtonMiddle};

bool isPress(const MouseStep& step) { return step.kind == MouseStep::Kind::press; }

}  // namespace

void MouseFeed::add(EmulatedPc& pc, const MouseStep& step) {
  // A step is applied through the same lambda whether it goes now or later, and the flag marks a
  // move as a step that need not wait on its own account.
  queue_.add(step, step.kind == MouseStep::Kind::move, [this, &pc](const MouseStep& s) { apply(pc, s); });
}

void MouseFeed::feed(EmulatedPc& pc) {
  queue_.applyDue([this, &pc](const MouseStep& s) { apply(pc, s); }, isPress);
}

void MouseFeed::apply(EmulatedPc& pc, const MouseStep& step) {
  MouseDriver& mouse = pc.mouseDriver();
  // The position is read back from the driver before and after, not taken from the step, so a step
  // that leaves the driver where it was asks for no redraw.
  const MousePosition before = mouse.position();
  mouse.moveTo(step.at.x, step.at.y);
  switch (step.kind) {
    case MouseStep::Kind::move: break;
    case MouseStep::Kind::press:
      mouse.press(step.button);
      // Bit n stands for button n: with buttons 0 and 2 down the mask is 5, and releasing 2 leaves
      // 1.
      buttonsDown_ = static_cast<std::uint16_t>(buttonsDown_ | 1U << step.button);
      break;
    case MouseStep::Kind::release:
      mouse.release(step.button);
      buttonsDown_ = static_cast<std::uint16_t>(buttonsDown_ & ~(1U << step.button));
      break;
    case MouseStep::Kind::releaseAll:
      for (const std::uint16_t button : kButtons) mouse.release(button);
      buttonsDown_ = 0;
      break;
  }
  const MousePosition after = mouse.position();
  if (mouse.cursorVisible() && (after.x != before.x || after.y != before.y)) cursorMoved_ = true;
}

void MouseFeed::letGo(EmulatedPc& pc) {
  // A press still in the queue never reached apply, so it has no bit in buttonsDown_ and needs no
  // release.
  queue_.clear();
  for (const std::uint16_t button : kButtons) {
    if ((buttonsDown_ & 1U << button) != 0) pc.mouseDriver().release(button);
  }
  buttonsDown_ = 0;
}

bool MouseFeed::takeCursorMoved() {
  const bool moved = cursorMoved_;
  cursorMoved_ = false;
  return moved;
}

}  // namespace fieldbox::kit
