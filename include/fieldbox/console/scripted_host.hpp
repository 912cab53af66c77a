// A front end for tests: it feeds the machine a queue of keys, lock and
// shift flag changes and mouse events, one key at a time whenever the
// program looks at its input and the key buffer is empty. A program that
// waits for input once the queue has run dry fails the test instead of
// hanging: the failure is reported and an Esc key is pushed so that the
// program's wait ends.
#ifndef FIELDBOX_CONSOLE_SCRIPTED_HOST_HPP
#define FIELDBOX_CONSOLE_SCRIPTED_HOST_HPP

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "fieldbox/emulated_pc.hpp"
#include "fieldbox/host.hpp"

namespace fieldbox::console {

class ScriptedHost final : public Host {
 public:
  // onDry reports a wait on an empty queue; by default the message goes
  // to stderr and the program aborts.
  using Failure = std::function<void(const std::string&)>;
  explicit ScriptedHost(Failure onDry = {});

  ScriptedHost& key(std::uint8_t character, std::uint8_t scanCode);
  // Each character with the scan code of its key on the US layout.
  ScriptedHost& type(std::string_view text);
  ScriptedHost& flags(std::uint8_t flags);
  // Driver coordinates on the 640 x 200 virtual screen.
  ScriptedHost& moveMouse(std::uint16_t x, std::uint16_t y);
  ScriptedHost& press(std::uint16_t button);
  ScriptedHost& release(std::uint16_t button);
  ScriptedHost& click(std::uint16_t x, std::uint16_t y, std::uint16_t button = 0);
  // The next count keyboard looks find nothing.
  ScriptedHost& idle(unsigned count);

  std::size_t remaining() const { return steps_.size(); }
  bool ranDry() const { return dryPolls_ != 0; }
  std::uint64_t screenChanges() const { return screenChanges_; }

  void pumpInput(EmulatedPc& pc, InputPoll poll) override;
  void screenChanged(EmulatedPc& pc) override;

 private:
  enum class StepKind : std::uint8_t { key, flags, move, press, release, idle };
  struct Step {
    StepKind kind;
    std::uint16_t first = 0;
    std::uint16_t second = 0;
  };

  Failure onDry_;
  std::deque<Step> steps_;
  std::uint64_t dryPolls_ = 0;
  std::uint64_t screenChanges_ = 0;
};

}  // namespace fieldbox::console

#endif  // FIELDBOX_CONSOLE_SCRIPTED_HOST_HPP
