// What every front end does when the program looks at its input: take
// what the device has, feed the keys and the mouse as the machine has room
// for them, wait while the program waits for a key, and show the screen at
// most once a frame and before any wait. A front end gives only its own
// side (reading its device, sleeping on it, drawing); the pump does the
// rest the same way for the terminal, the window and the page. It reads
// time through a PumpClock, so that a test passes time instead of waiting
// for it.
#ifndef FIELDBOX_SRC_KIT_PUMP_HPP
#define FIELDBOX_SRC_KIT_PUMP_HPP

#include <chrono>
#include <cstdint>

#include "fieldbox/emulated_pc.hpp"
#include "fieldbox/host.hpp"
#include "kit/input_queue.hpp"

namespace fieldbox::kit {

using namespace std::chrono_literals;

// Frames are shown at most this often: about 60 a second.
inline constexpr Clock::duration kFrameInterval = 16ms;
// Empty keyboard checks in a row before a check waits for input, and how
// long it waits then: input still ends the wait at once.
inline constexpr unsigned kBusyChecks = 4;
inline constexpr Clock::duration kIdleWait = 20ms;
// How long such a wait may last while a routine's loop waits for input
// alone (EmulatedPc::waitsOnlyForInput): input, the device's next look
// and a held press still end it, so nobody waits on it, and an instance
// nobody watches wakes once in this time.
inline constexpr Clock::duration kInputOnlyWait = 2s;
// How long one wait lasts while the program waits for a key.
inline constexpr Clock::duration kReadWait = 100ms;
// How often the device is read when the program asks for the shift flags
// or the mouse rather than the keyboard: a wait loop asks for them many
// times a pass.
inline constexpr Clock::duration kLookInterval = 4ms;

// A front end's own side.
class FrontEndDevice {
 public:
  FrontEndDevice() = default;
  FrontEndDevice(const FrontEndDevice&) = delete;
  FrontEndDevice& operator=(const FrontEndDevice&) = delete;
  virtual ~FrontEndDevice() = default;

  // Takes what the device has now, without waiting: keys and mouse steps
  // into the pump's input queue, the shift flags.
  virtual void takeInput() = 0;
  // Sleeps until the device has input or timeout has passed, then takes
  // what it has.
  virtual void waitForInput(Clock::duration timeout) = 0;
  // Shows the screen as it stands now.
  virtual void show() = 0;
  // What falls due at every look, past its own deadline (a key whose text
  // never came, the lock lights, a title put back).
  virtual void due() {}
  // The latest moment the device must look again while the program waits
  // (the next blink, the end of an escape sequence), or none.
  virtual Clock::time_point nextLook() const { return Clock::time_point::max(); }
  // The screen must be shown before a wait though nothing in it changed
  // (the blink has moved on).
  virtual bool showDue() const { return false; }
  // False once the device is gone (the window closed): the pump stops.
  virtual bool open() const { return true; }
};

// The time the pump goes by.
class PumpClock {
 public:
  PumpClock() = default;
  PumpClock(const PumpClock&) = delete;
  PumpClock& operator=(const PumpClock&) = delete;
  virtual ~PumpClock() = default;

  virtual Clock::time_point now() const = 0;
  // Until the device has input or timeout has passed.
  virtual void wait(FrontEndDevice& device, Clock::duration timeout) = 0;
};

// The host's steady clock: a wait sleeps in the device.
PumpClock& hostClock();

// A clock that moves only when told to or when the pump waits, for tests:
// a wait moves it on by the whole timeout and lets the device take what
// it has without sleeping.
class ScriptedPumpClock final : public PumpClock {
 public:
  Clock::time_point now() const override { return now_; }
  void wait(FrontEndDevice& device, Clock::duration timeout) override;
  void advance(Clock::duration by) { now_ += by; }
  // The time waited in all.
  Clock::duration waited() const { return waited_; }

 private:
  Clock::time_point now_ = Clock::time_point{} + 1h;
  Clock::duration waited_{};
};

class Pump {
 public:
  explicit Pump(FrontEndDevice& device, PumpClock& clock = hostClock()) : device_(device), clock_(&clock) {}

  InputQueue& input() { return input_; }
  Clock::time_point now() const { return clock_->now(); }
  PumpClock& clock() { return *clock_; }
  // The clock from now on (a front end given one at its start).
  void useClock(PumpClock& clock) { clock_ = &clock; }

  // The machine is about to look at its input: Host::pumpInput.
  void step(EmulatedPc& pc, InputPoll poll);
  // Screen memory, the cursor or the mouse cursor may change: the frame
  // before the change is shown first when one is due. Host::screenChanged.
  void screenChanged();
  // Something on the screen changed that the device knows of (a resize,
  // the mouse cursor).
  void markDirty() { dirty_ = true; }
  bool dirty() const { return dirty_; }
  // The device has shown the screen as it stands.
  void shown();
  // A start: everything is shown again and nothing is counted yet.
  void reset();

 private:
  void settle(EmulatedPc& pc);
  void wait(EmulatedPc& pc, Clock::duration timeout);
  bool frameDue() const { return dirty_ && clock_->now() - lastFrame_ >= kFrameInterval; }

  FrontEndDevice& device_;
  PumpClock* clock_;
  InputQueue input_;
  unsigned emptyChecks_ = 0;
  Clock::time_point lastLook_{};
  Clock::time_point lastFrame_{};
  bool dirty_ = true;
};

}  // namespace fieldbox::kit

#endif  // FIELDBOX_SRC_KIT_PUMP_HPP
