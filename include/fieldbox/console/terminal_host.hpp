/// \file
/// The terminal front end: shows the emulated PC's text screen in the
/// terminal the program runs in and feeds it the terminal's keys and mouse.
///
/// start() reads what the terminal can do from its terminfo entry and the
/// environment (TERM, COLORTERM, the locale) and takes it: raw mode, and
/// only where the terminal has them the alternate screen, application
/// keypad, mouse reporting, and the kitty keyboard protocol or xterm's
/// modifyOtherKeys and meta-sends-escape. A terminal that cannot place the
/// cursor (TERM=dumb) is refused. The terminal is asked only what it can
/// answer, and a terminal that answers nothing costs at most about 50 ms.
/// stop(), the destructor, exit(), a terminating, stopping or crash signal
/// all put the terminal back as it was, with unread input drained. Output
/// is diffed and written once a frame, at most about 60 frames a second,
/// and always before a wait; a terminal smaller than the screen shows what
/// size it needs until it grows. A program polling for a key without pause
/// sleeps in poll() after a few empty checks, so it uses almost no CPU
/// while a key still arrives at once. No key is lost: keys that come faster
/// than the program takes them (a burst, a paste, a barcode scanner) wait
/// in front of the BIOS buffer, and past a few thousand of them the
/// terminal's bytes are left unread until there is room. A paste comes as
/// text where the terminal marks pastes (bracketed paste): its line ends
/// are Enter, and escape characters in it are not taken for keys.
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

/// \defgroup console The terminal front end
/// \brief The terminal the program runs in as the PC's screen, keyboard and
/// mouse, and the speaker played through ALSA beside it.
///
/// A program gets the terminal through the front-end choice
/// (fieldbox::frontend::choose("terminal"), or FIELDBOX_FRONTEND=terminal,
/// or by itself when standard input and output are a terminal); these are
/// the parts for a program that drives a machine of its own.
/// @{

/// Which terminal the front end takes and what it is told of it; what is
/// not given comes from the process.
struct TerminalOptions {
  /// A terminal the caller has opened, and closes after stop(); -1 opens
  /// /dev/tty once standard output is found to be a terminal.
  int terminal = -1;
  /// In place of TERM.
  std::optional<std::string> term;
  /// In place of COLORTERM.
  std::optional<std::string> colourTerm;
  /// In place of the locale (LC_ALL, LC_CTYPE, LANG).
  std::optional<std::string> locale;
  /// A terminal that reports no lock keys (xterm) learns them from the lock
  /// lights of the X display its window is on.
  bool displayLights = true;
  /// The time the front end goes by; null for the host's clock. The
  /// library's own tests pass one that moves only when told to.
  kit::PumpClock* clock = nullptr;
};

/// The terminal front end: a host that shows a machine's screen in the
/// terminal and feeds it the terminal's input.
class TerminalHost final : public FrontEnd {
 public:
  /// A front end not yet started.
  TerminalHost();
  /// Stops it if it runs, putting the terminal back.
  ~TerminalHost() override;
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;

  /// Takes the terminal of the process and attaches itself as the
  /// machine's host.
  /// \param pc  the machine; it must outlive the front end's run.
  /// \param[out] error  why it cannot start: standard output is not a
  ///   terminal, the terminal cannot be opened or cannot show the screen.
  /// \return false, with nothing written to the terminal, when it cannot
  ///   start; true when it runs (also when it ran already).
  bool start(EmulatedPc& pc, std::string& error) override;
  /// Takes the terminal the options name and attaches itself as the
  /// machine's host.
  /// \param pc  the machine; it must outlive the front end's run.
  /// \param options  the terminal, and what it is told of it.
  /// \param[out] error  why it cannot start: the descriptor given is not a
  ///   terminal, standard output is not one, the terminal cannot be opened
  ///   or cannot show the screen.
  /// \return false, with nothing written to the terminal, when it cannot
  ///   start; true when it runs (also when it ran already).
  bool start(EmulatedPc& pc, const TerminalOptions& options, std::string& error);
  /// Shows the last frame, detaches and puts the terminal back.
  void stop() override;
  /// \return whether it runs: true between start() and stop().
  bool running() const override;

  /// Feeds the machine the terminal's keys and mouse; a read waits here for
  /// a key, and a program polling without pause sleeps after a few empty
  /// checks.
  /// \param pc  the machine.
  /// \param poll  what the program looks at.
  void pumpInput(EmulatedPc& pc, InputPoll poll) override;
  /// Notes that the screen may have changed; it is written at the next
  /// frame.
  /// \param pc  the machine.
  void screenChanged(EmulatedPc& pc) override;

  /// Shows the screen now if it may have changed.
  void present() override;
  /// \return "kitty's key reports", "the Linux console", "the X display's
  ///   lock lights", or empty where the terminal tells of no lock keys.
  std::string_view lockKeysFrom() const override;
  /// \return the bytes written to the terminal so far.
  std::uint64_t bytesWritten() const;
  /// \return the frames written to the terminal so far.
  std::uint64_t framesWritten() const;

  /// The front end's state, for its own sources.
  struct FIELDBOX_INTERNAL State;

 private:
  std::unique_ptr<State> state_;
};

/// @}

}  // namespace fieldbox::console
FIELDBOX_API_END

#endif  // FIELDBOX_CONSOLE_TERMINAL_HOST_HPP
