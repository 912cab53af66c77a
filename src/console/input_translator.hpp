// Decoded terminal input into the emulated PC, with no I/O of its own:
// keys and the mouse into the kit's input queue in front of the BIOS key
// buffer and the mouse driver, which holds what follows a press until a
// poll has seen it; the modifier and lock keys into the shift flags. What the host reads from the terminal
// or the console (bytes, the console's shift state and lock lights, the
// time) it hands over; what the machine is given depends on nothing else.
#ifndef FIELDBOX_SRC_CONSOLE_INPUT_TRANSLATOR_HPP
#define FIELDBOX_SRC_CONSOLE_INPUT_TRANSLATOR_HPP

#include <chrono>
#include <cstdint>

#include "console/key_decoder.hpp"
#include "console/shift_keys.hpp"
#include "fieldbox/emulated_pc.hpp"
#include "kit/input_queue.hpp"

namespace fieldbox::console {

// How a terminal makes known which modifiers are down.
enum class ModifierReports : std::uint8_t {
  // With the key they change, as xterm, tmux and most terminals send them;
  // a modifier alone is never seen. It counts as down for a moment after
  // its key, so that a program reading the shift flags after the key still
  // finds it.
  withKeys,
  // As the modifier and lock keys go down and up, and the locks with every
  // key: the kitty protocol reporting every key as an escape code.
  asKeys,
  // Not in the bytes at all: the Linux console, whose shift state and lock
  // lights the host reads and hands over.
  fromConsole,
};

// The Linux console's shift state (TIOCL_GETSHIFTSTATE) as kMod bits.
std::uint8_t consoleModifiers(std::uint8_t shiftState);

class InputTranslator {
 public:
  using Clock = std::chrono::steady_clock;
  // How long modifiers reported with a key count as held.
  static constexpr auto kMomentaryModifiers = std::chrono::milliseconds(250);

  InputTranslator(EmulatedPc& pc, kit::InputQueue& input, ModifierReports reports = ModifierReports::withKeys)
      : pc_(pc), input_(input), shift_(pc.keyboard()), reports_(reports) {}

  void setReports(ModifierReports reports) { reports_ = reports; }
  // Where the screen's cell (0, 0) stands on the terminal, from 0.
  void setOrigin(std::uint16_t row, std::uint16_t column);

  // One decoded event, come at now. consoleShift is the Linux console's
  // shift state read as a key came, for a fromConsole terminal. True when
  // the event moved the mouse cursor the screen shows, which then needs
  // drawing again.
  bool feed(const InputEvent& event, Clock::time_point now, std::uint8_t consoleShift = 0);
  // The Linux console's lock lights (KDGKBLED) and its shift state, read
  // now and then.
  void followConsoleLocks(std::uint8_t leds);
  void followConsoleShift(std::uint8_t shiftState);
  // Lets go of the modifiers a key brought, once held long enough.
  void expire(Clock::time_point now);

 private:
  void followReportedLocks(const InputEvent& event);
  void feedKey(const InputEvent& event, Clock::time_point now, std::uint8_t consoleShift);
  void feedModifierKey(const InputEvent& event);
  bool feedMouse(const MouseReport& report, Clock::time_point now);

  EmulatedPc& pc_;
  kit::InputQueue& input_;
  ShiftKeys shift_;
  ModifierReports reports_;
  std::uint16_t originRow_ = 0;
  std::uint16_t originColumn_ = 0;
  bool momentary_ = false;
  Clock::time_point modifiersSeen_{};
};

}  // namespace fieldbox::console

#endif  // FIELDBOX_SRC_CONSOLE_INPUT_TRANSLATOR_HPP
