// The terminal front end: shows the emulated PC's text screen in the
// terminal the program runs in and feeds it the terminal's keys and mouse.
//
// start() reads what the terminal can do from its terminfo entry and the
// environment (TERM, COLORTERM, the locale) and takes it: raw mode, and
// only where the terminal has them the alternate screen, application
// keypad, mouse reporting, and the kitty keyboard protocol or xterm's
// modifyOtherKeys and meta-sends-escape. A terminal that cannot place the
// cursor (TERM=dumb) is refused. The terminal is asked only what it can
// answer, and a terminal that answers nothing costs at most about 50 ms.
// stop(), the destructor, exit(), a terminating, stopping or crash signal
// all put the terminal back as it was, with unread input drained. Output is
// diffed and written once a frame, at most about 60 frames a second, and
// always before a wait; a terminal smaller than the screen shows what size
// it needs until it grows. A program polling for a key without pause
// sleeps in poll() after a few empty checks, so it uses almost no CPU while
// a key still arrives at once.
#ifndef FIELDBOX_CONSOLE_TERMINAL_HOST_HPP
#define FIELDBOX_CONSOLE_TERMINAL_HOST_HPP

#include <chrono>
#include <cstdint>
#include <memory>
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

struct TerminalAbilities;
class DisplayLights;

// Which terminal the front end takes and what it is told of it; what is
// not given comes from the process.
struct TerminalOptions {
  // A terminal the caller has opened, and closes after stop(); -1 opens
  // /dev/tty once standard output is found to be a terminal.
  int terminal = -1;
  // In place of TERM, COLORTERM and the locale (LC_ALL, LC_CTYPE, LANG).
  std::optional<std::string> term;
  std::optional<std::string> colourTerm;
  std::optional<std::string> locale;
  // A terminal that reports no lock keys (xterm) learns them from the lock
  // lights of the X display its window is on.
  bool displayLights = true;
};

class TerminalHost final : public Host {
 public:
  TerminalHost();
  ~TerminalHost() override;

  // False, with the reason in error, when stdout is not a terminal, the
  // terminal cannot be opened or cannot show the screen; nothing is written
  // to it then.
  bool start(EmulatedPc& pc, std::string& error);
  bool start(EmulatedPc& pc, const TerminalOptions& options, std::string& error);
  // Shows the last frame, detaches and puts the terminal back.
  void stop();
  bool running() const { return pc_ != nullptr; }

  void pumpInput(EmulatedPc& pc, InputPoll poll) override;
  void screenChanged(EmulatedPc& pc) override;

  // Shows the screen now if it may have changed.
  void present() override;
  std::string_view lockKeysFrom() const override;
  std::uint64_t bytesWritten() const { return bytesWritten_; }
  std::uint64_t framesWritten() const { return framesWritten_; }

 private:
  using Clock = std::chrono::steady_clock;

  bool openTerminal(const TerminalOptions& options, std::string& error);
  void closeTerminal();
  void readInput(int timeoutMilliseconds);
  void processInput();
  void handleEvent(const InputEvent& event);
  void handleReply(const InputEvent& event);
  std::uint8_t consoleShiftState() const;
  void followLockLights();
  void checkSignals();
  void waitForInput(int timeoutMilliseconds);
  void writeOut(const std::string& bytes);
  void queryTerminal();
  void chooseKeyModes();
  void updateSession();
  std::string setupBytes() const;
  std::string restoreBytes() const;

  EmulatedPc* pc_ = nullptr;
  std::optional<InputTranslator> translator_;
  std::unique_ptr<TerminalAbilities> abilities_;
  std::unique_ptr<DisplayLights> lights_;
  int fd_ = -1;
  bool ownsTerminal_ = false;
  ScreenWriter writer_{TerminalTraits{}};
  ScreenFrame frame_;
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
  // What the terminal has answered, and the key modes chosen from it.
  bool answered_ = false;
  bool kitty_ = false;
  bool keyModesSent_ = false;  // past the wait at start: a late answer switches now
  bool otherKeys_ = false;
  bool metaEscape_ = false;
  bool linuxConsole_ = false;
  Clock::time_point lightsPolled_{};
  std::uint64_t bytesWritten_ = 0;
  std::uint64_t framesWritten_ = 0;
};

}  // namespace fieldbox::console
FIELDBOX_API_END

#endif  // FIELDBOX_CONSOLE_TERMINAL_HOST_HPP
