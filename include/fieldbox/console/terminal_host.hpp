// The terminal front end: shows the emulated PC's text screen in the
// terminal the program runs in and feeds it the terminal's keys and mouse.
//
// start() takes the terminal (raw mode, the alternate screen, mouse
// reporting, and the kitty keyboard protocol or modifyOtherKeys where the
// terminal has them) and attaches to the machine; stop(), the destructor,
// exit(), a terminating, stopping or crash signal all put the terminal back
// as it was, with unread input drained. Output is diffed and written once a
// frame, at most about 60 frames a second, and always before a wait. A
// program polling for a key without pause sleeps in poll() after a few
// empty checks, so it uses almost no CPU while a key still arrives at once.
#ifndef FIELDBOX_CONSOLE_TERMINAL_HOST_HPP
#define FIELDBOX_CONSOLE_TERMINAL_HOST_HPP

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fieldbox/console/input_translator.hpp"
#include "fieldbox/console/key_decoder.hpp"
#include "fieldbox/console/screen_writer.hpp"
#include "fieldbox/emulated_pc.hpp"
#include "fieldbox/export.h"
#include "fieldbox/host.hpp"

FIELDBOX_API_BEGIN
namespace fieldbox::console {

class TerminalHost final : public Host {
 public:
  TerminalHost() = default;
  ~TerminalHost() override { stop(); }

  // False, with the reason in error, when stdout is not a terminal or the
  // terminal cannot be opened; nothing is written to it then.
  bool start(EmulatedPc& pc, std::string& error);
  // Shows the last frame, detaches and puts the terminal back.
  void stop();
  bool running() const { return pc_ != nullptr; }

  void pumpInput(EmulatedPc& pc, InputPoll poll) override;
  void screenChanged(EmulatedPc& pc) override;

  // Shows the screen now if it may have changed.
  void present();
  std::uint64_t bytesWritten() const { return bytesWritten_; }
  std::uint64_t framesWritten() const { return framesWritten_; }

 private:
  using Clock = std::chrono::steady_clock;

  void readInput(int timeoutMilliseconds);
  void processInput();
  void handleEvent(const InputEvent& event);
  void handleReply(const InputEvent& event);
  std::uint8_t consoleShiftState() const;
  void followConsoleLocks();
  void checkSignals();
  void waitForInput(int timeoutMilliseconds);
  void writeOut(const std::string& bytes);
  void queryTerminal();

  EmulatedPc* pc_ = nullptr;
  std::optional<InputTranslator> translator_;
  int fd_ = -1;
  ScreenWriter writer_{TerminalTraits{}};
  std::string output_;
  std::vector<std::uint8_t> input_;
  Clock::time_point pendingSince_{};
  // The input from its start waits for the translator (a held release).
  bool held_ = false;
  std::vector<KeySequence> extraKeys_;
  DecoderOptions options_;
  bool dirty_ = true;
  Clock::time_point lastFrame_{};
  Clock::time_point lastRead_{};
  unsigned emptyChecks_ = 0;
  bool kitty_ = false;
  bool linuxConsole_ = false;
  Clock::time_point consolePolled_{};
  std::uint64_t bytesWritten_ = 0;
  std::uint64_t framesWritten_ = 0;
};

}  // namespace fieldbox::console
FIELDBOX_API_END

#endif  // FIELDBOX_CONSOLE_TERMINAL_HOST_HPP
