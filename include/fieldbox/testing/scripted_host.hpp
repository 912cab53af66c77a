/// \file
/// A front end for tests: it hands the machine a script of keys, shift flag
/// changes, mouse moves and button changes, a step at a time as the program
/// looks at its input, so a program's own wait loop runs as it would with
/// a user.
///
/// When a step is taken:
/// - A key goes into the BIOS buffer at a keyboard poll (function 00h or
///   01h) that finds the buffer empty, one key a poll; idle(n) makes the
///   next n keyboard polls find nothing.
/// - A flags step is taken by the next poll of any kind; mouse steps by the
///   next keyboard or mouse poll. Nothing is taken while the buffer still
///   holds a key: the script keeps its order.
/// - A press or a release ends the poll that makes it. A press made at a
///   keyboard poll stays down through the next mouse poll, so a program
///   that checks the keyboard and then asks the mouse sees the button down;
///   a program that checks the keyboard again instead is not watching the
///   mouse, and the script goes on.
/// - Once the script has run out, a keyboard poll with the buffer empty is
///   a wait the script did not foresee: the failure is reported, once, and
///   an Esc key is pushed so that the program's wait ends instead of
///   hanging. A program that ignores Esc as well is stopped.
#ifndef FIELDBOX_TESTING_SCRIPTED_HOST_HPP
#define FIELDBOX_TESTING_SCRIPTED_HOST_HPP

#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "fieldbox/emulated_pc.hpp"
#include "fieldbox/export.h"
#include "fieldbox/host.hpp"

FIELDBOX_API_BEGIN
namespace fieldbox::testing {

/// \addtogroup testkit
/// @{

/// The scripted front end: a host that feeds the machine its script as the
/// program looks at its input. Each step added returns the host, so steps
/// chain: script.type("Ada").key("Enter").
class ScriptedHost final : public Host {
 public:
  /// Tells of a fault of the script: a wait after it ran out, a key name it
  /// does not know. By default the message goes to stderr and the program
  /// aborts; a test passes its framework's failure.
  using Report = std::function<void(const std::string&)>;
  /// Looks at the machine as the program has left it.
  using Watcher = std::function<void(EmulatedPc&)>;

  /// An empty script.
  /// \param report  hears of each fault of the script; empty for the
  ///   message on stderr and an abort.
  explicit ScriptedHost(Report report = {});

  /// A key, as the BIOS stores it.
  /// \param key  its character and scan code.
  /// \return this host.
  ScriptedHost& key(Keystroke key);
  /// A key, as the BIOS stores it.
  /// \param character  its character: 0 for none, E0h for a grey key.
  /// \param scanCode  its scan code.
  /// \return this host.
  ScriptedHost& key(std::uint8_t character, std::uint8_t scanCode);
  /// A key by its name (keys.hpp); a name it does not know is reported and
  /// adds nothing.
  /// \param name  "Enter", "Ctrl+Left", "Alt+X".
  /// \return this host.
  ScriptedHost& key(std::string_view name);
  /// Keys, in order.
  /// \param keys  their characters and scan codes.
  /// \return this host.
  ScriptedHost& keys(std::span<const Keystroke> keys);
  /// Each character on its key of the US layout.
  /// \param text  the characters.
  /// \return this host.
  ScriptedHost& type(std::string_view text);
  /// The whole shift flags byte 0040:0017.
  /// \param flags  the kKeyFlag bits.
  /// \return this host.
  ScriptedHost& flags(std::uint8_t flags);
  /// The lock and insert bits of the flags byte, the shift keys' bits left
  /// as they are.
  /// \param locks  kKeyFlagLocks and kKeyFlagInsert bits; others are dropped.
  /// \return this host.
  ScriptedHost& locks(std::uint8_t locks);
  /// A mouse move.
  /// \param x  driver coordinates on the 640 x 200 virtual screen.
  /// \param y  driver coordinates.
  /// \return this host.
  ScriptedHost& moveMouse(std::uint16_t x, std::uint16_t y);
  /// A mouse move to a text cell, in the units of the video mode in force
  /// when the step is taken.
  /// \param column  from 0.
  /// \param row  from 0.
  /// \return this host.
  ScriptedHost& moveMouseToCell(std::uint16_t column, std::uint16_t row);
  /// A button goes down.
  /// \param button  0 left, 1 right, 2 middle.
  /// \return this host.
  ScriptedHost& press(std::uint16_t button = kMouseButtonLeft);
  /// A button goes up.
  /// \param button  0 left, 1 right, 2 middle.
  /// \return this host.
  ScriptedHost& release(std::uint16_t button = kMouseButtonLeft);
  /// A move, a press and a release.
  /// \param x  driver coordinates on the 640 x 200 virtual screen.
  /// \param y  driver coordinates.
  /// \param button  0 left, 1 right, 2 middle.
  /// \return this host.
  ScriptedHost& click(std::uint16_t x, std::uint16_t y, std::uint16_t button = kMouseButtonLeft);
  /// A move to a text cell, a press and a release.
  /// \param column  from 0.
  /// \param row  from 0.
  /// \param button  0 left, 1 right, 2 middle.
  /// \return this host.
  ScriptedHost& clickCell(std::uint16_t column, std::uint16_t row, std::uint16_t button = kMouseButtonLeft);
  /// Looks at the keyboard that find nothing.
  /// \param count  how many: 0 adds nothing, and at most 65535 are taken.
  /// \return this host.
  ScriptedHost& idle(unsigned count);
  /// Called as each scripted key is about to go into the buffer.
  /// \param watcher  the function; it replaces the one before.
  /// \return this host.
  ScriptedHost& onEachKey(Watcher watcher);

  /// \return the steps not taken yet.
  std::size_t remaining() const { return steps_.size(); }
  /// \return whether the program waited for input after the script ran out.
  bool ranDry() const { return dryPolls_ != 0; }
  /// \return the keyboard polls (functions 00h and 01h) so far.
  std::uint64_t keyboardPolls() const { return keyboardPolls_; }
  /// \return how often the machine told of a change of the screen.
  std::uint64_t screenChanges() const { return screenChanges_; }

  /// Takes the steps that are the poll's to take, as above.
  /// \param pc  the machine.
  /// \param poll  what the program looks at.
  void pumpInput(EmulatedPc& pc, InputPoll poll) override;
  /// Counts the change.
  /// \param pc  the machine.
  void screenChanged(EmulatedPc& pc) override;

 private:
  enum class StepKind : std::uint8_t { key, flags, locks, move, moveToCell, press, release, idle };
  struct Step {
    StepKind kind;
    std::uint16_t first = 0;
    std::uint16_t second = 0;
  };

  ScriptedHost& add(StepKind kind, std::uint16_t first, std::uint16_t second = 0);
  // The step is the poll's to take.
  static bool takenBy(StepKind kind, InputPoll poll);
  // Takes the step at the front; false when it ends the poll.
  bool take(EmulatedPc& pc, InputPoll poll);
  void ranOut(EmulatedPc& pc);

  Report report_;
  Watcher watcher_;
  std::deque<Step> steps_;
  // A press made at a keyboard poll that no mouse poll has shown yet.
  bool pressUnseen_ = false;
  std::uint64_t dryPolls_ = 0;
  std::uint64_t keyboardPolls_ = 0;
  std::uint64_t screenChanges_ = 0;
};

/// @}

}  // namespace fieldbox::testing
FIELDBOX_API_END

#endif  // FIELDBOX_TESTING_SCRIPTED_HOST_HPP
