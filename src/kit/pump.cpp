// The front ends' one pump.
#include "kit/pump.hpp"

#include <algorithm>

namespace fieldbox::kit {
namespace {

class HostClock final : public PumpClock {
 public:
  Clock::time_point now() const override { return Clock::now(); }
  void wait(FrontEndDevice& device, Clock::duration timeout) override { device.waitForInput(timeout); }
};

}  // namespace

// Never destroyed: a front end shows its last frame at exit.
PumpClock& hostClock() {
  static HostClock* const clock = new HostClock;
  return *clock;
}

void ScriptedPumpClock::wait(FrontEndDevice& device, Clock::duration timeout) {
  now_ += timeout;
  waited_ += timeout;
  device.takeInput();
}

void Pump::step(EmulatedPc& pc, InputPoll poll) {
  input_.pumped();
  const bool keyboardLook = poll == InputPoll::keyboardCheck || poll == InputPoll::keyboardRead;
  const Clock::time_point now = clock_->now();
  if (keyboardLook || now - lastLook_ >= kLookInterval) {
    lastLook_ = now;
    device_.takeInput();
  }
  if (!device_.open()) return;
  settle(pc);
  const Keyboard& keyboard = pc.keyboard();
  if (poll == InputPoll::keyboardRead) {
    // The program waits for a key: so does the front end.
    while (device_.open() && keyboard.pending() == 0) wait(pc, kReadWait);
  } else if (poll == InputPoll::keyboardCheck) {
    if (keyboard.pending() != 0) {
      emptyChecks_ = 0;
    } else if (++emptyChecks_ >= kBusyChecks) {
      wait(pc, pc.waitsOnlyForInput() ? kInputOnlyWait : kIdleWait);
    }
  }
  if (!device_.open()) return;
  // The driver answers this poll with the buttons as they are now: a press
  // fed so far has been seen once it has.
  if (poll == InputPoll::mouse) input_.mousePolled();
  if (frameDue() || device_.showDue()) device_.show();
}

void Pump::screenChanged() {
  // The machine says so before a write to screen memory, so the frame
  // shown here holds the earlier changes only and the screen stays marked.
  // A program that writes without ever looking at its input (a long sort
  // reporting its progress) is still shown at the frame rate.
  if (frameDue()) device_.show();
  dirty_ = true;
}

void Pump::shown() {
  dirty_ = false;
  lastFrame_ = clock_->now();
}

void Pump::reset() {
  input_.clear();
  emptyChecks_ = 0;
  lastLook_ = {};
  lastFrame_ = {};
  dirty_ = true;
}

// What is due after input was taken: the device's own deadlines, then the
// keys and the mouse steps the machine has room for.
void Pump::settle(EmulatedPc& pc) {
  device_.due();
  input_.feed(pc, clock_->now());
  if (input_.takeCursorMoved()) dirty_ = true;
}

// Before a wait the screen is brought up to date; the wait ends in time
// for the device's next look.
void Pump::wait(EmulatedPc& pc, Clock::duration timeout) {
  if (dirty_ || device_.showDue()) device_.show();
  const Clock::time_point now = clock_->now();
  const Clock::time_point next = std::min(device_.nextLook(), input_.holdEnds());
  if (next != Clock::time_point::max()) timeout = std::clamp(next - now, Clock::duration::zero(), timeout);
  clock_->wait(device_, timeout);
  settle(pc);
}

}  // namespace fieldbox::kit
