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
// a key still arrives at once. No key is lost: keys that come faster than
// the program takes them (a burst, a paste, a barcode scanner) wait in
// front of the BIOS buffer, and past a few thousand of them the terminal's
// bytes are left unread until there is room. A paste comes as text where
// the terminal marks pastes (bracketed paste): its line ends are Enter,
// and escape characters in it are not taken for keys.
#ifndef FIELDBOX_CONSOLE_TERMINAL_HOST_HPP
#define FIELDBOX_CONSOLE_TERMINAL_HOST_HPP

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "fieldbox/emulated_pc.hpp"
#include "fieldbox/export.h"
#include "fieldbox/host.hpp"

FIELDBOX_API_BEGIN
namespace fieldbox::kit {
class PumpClock;
}  // namespace fieldbox::kit

namespace fieldbox::console {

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
  // The time the front end goes by; null for the host's clock. The
  // library's own tests pass one that moves only when told to.
  kit::PumpClock* clock = nullptr;
};

class TerminalHost final : public FrontEnd {
 public:
  TerminalHost();
  ~TerminalHost() override;
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;

  // False, with the reason in error, when stdout is not a terminal, the
  // terminal cannot be opened or cannot show the screen; nothing is written
  // to it then.
  bool start(EmulatedPc& pc, std::string& error) override;
  bool start(EmulatedPc& pc, const TerminalOptions& options, std::string& error);
  // Shows the last frame, detaches and puts the terminal back.
  void stop() override;
  bool running() const override;

  void pumpInput(EmulatedPc& pc, InputPoll poll) override;
  void screenChanged(EmulatedPc& pc) override;

  // Shows the screen now if it may have changed.
  void present() override;
  std::string_view lockKeysFrom() const override;
  std::uint64_t bytesWritten() const;
  std::uint64_t framesWritten() const;

  // The front end's state, for its own sources.
  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace fieldbox::console
FIELDBOX_API_END

#endif  // FIELDBOX_CONSOLE_TERMINAL_HOST_HPP
