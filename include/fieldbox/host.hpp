/// \file
/// The seam between the emulated PC and a front end. The machine calls its
/// host when a routine looks at the keyboard or the mouse (so the host can
/// feed it input) and when screen memory may have changed (so the host can
/// show it). The machine itself never touches the terminal.
#ifndef FIELDBOX_HOST_HPP
#define FIELDBOX_HOST_HPP

#include <cstdint>
#include <string>
#include <string_view>

#include "fieldbox/export.h"

FIELDBOX_API_BEGIN
namespace fieldbox {

class EmulatedPc;

/// \addtogroup emulated
/// @{

/// What a routine is about to look at, as the machine tells its host.
enum class InputPoll : std::uint8_t {
  keyboardCheck,  ///< keyboard function 01h
  keyboardRead,   ///< keyboard function 00h: the program waits for a key
  shiftFlags,     ///< keyboard function 02h or a read of 0040:0017
  mouse,          ///< a mouse driver query
};

/// A front end as the machine sees it: what feeds it input and shows its
/// screen. Every method has a body that does nothing, so a host overrides
/// only what it does.
class Host {
 public:
  Host() = default;
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;
  virtual ~Host() = default;

  /// The machine is about to look at its input. A host may push keys, flag
  /// changes and mouse events into the machine before it returns.
  /// \param pc  the machine.
  /// \param poll  what it is about to look at.
  virtual void pumpInput(EmulatedPc& pc, InputPoll poll) {
    (void)pc;
    (void)poll;
  }
  /// Screen memory, the cursor or the mouse cursor may have changed.
  /// \param pc  the machine.
  virtual void screenChanged(EmulatedPc& pc) { (void)pc; }
  /// Shows the screen now, before a call that keeps the program busy (a
  /// sound effect): the frame a host would show at its next look.
  virtual void present() {}
  /// Where the state of the real lock keys comes from.
  /// \return a phrase such as "kitty's key reports" or "the window's
  ///   keyboard", or empty when the host learns none and the lock bits
  ///   change only as the program sets them.
  virtual std::string_view lockKeysFrom() const { return {}; }
};

/// A host that takes a machine and gives it back: a front end. The
/// terminal, the window and the page each start on a machine, attaching
/// themselves as its host, and stop, detaching and putting away what they
/// took; a stopped one may start again.
class FrontEnd : public Host {
 public:
  /// Takes the machine's screen and input and attaches itself as its host.
  /// \param pc  the machine; it must outlive the front end's run.
  /// \param[out] error  why it cannot start.
  /// \return false, with nothing left open, when it cannot; true when it
  ///   runs (also when it ran already).
  virtual bool start(EmulatedPc& pc, std::string& error) = 0;
  /// Shows the last frame, detaches and puts away what start took.
  virtual void stop() = 0;
  /// \return whether it runs: true between start() and stop().
  virtual bool running() const = 0;
};

/// Gives a machine that has no host one when it first needs it: the first
/// time a routine shows the screen or looks at the input. The default
/// machine's source is the library's choice of front end; a machine a test
/// builds has none, so it never reaches for a terminal.
class HostSource {
 public:
  HostSource() = default;
  HostSource(const HostSource&) = delete;
  HostSource& operator=(const HostSource&) = delete;
  virtual ~HostSource() = default;

  /// The host to attach to a machine now.
  /// \param pc  the machine that needs one.
  /// \return the host, or null for none yet (asked again at the next need).
  virtual Host* hostFor(EmulatedPc& pc) = 0;
};

/// @}

}  // namespace fieldbox
FIELDBOX_API_END

#endif  // FIELDBOX_HOST_HPP
