// What a front end gives the machine, on its way into the BIOS key buffer
// and the mouse driver, in the order it came: keys (typed, pasted, entered
// as an Alt-keypad code) and mouse steps at the driver's position.
//
// - The BIOS buffer keeps its fifteen keys and every rule a program sees;
//   a key goes into it as the keyboard interrupt would put it there, once
//   it has room. What comes faster (a burst, a paste, a barcode scanner)
//   waits here and is fed as the program takes keys, so no key is lost on
//   the way in. A front end whose own input can wait (a terminal's unread
//   bytes, a page told to hold) stops taking it while holding() says
//   enough waits already.
// - Events come apart from the program's polls, often a press and its
//   release at once (a tap, a remote link): a press holds what comes after
//   it until a poll of the driver has seen it, so that a program that polls
//   the buttons always sees the click, or until kLongestHold has passed for
//   a program that never asks.
// - Nothing overtakes: a key typed after a click waits for the click, and
//   a click after a paste for the paste, so a paste and a click that ends
//   a field land where they were meant to.
#ifndef FIELDBOX_SRC_KIT_INPUT_QUEUE_HPP
#define FIELDBOX_SRC_KIT_INPUT_QUEUE_HPP

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>

#include "fieldbox/emulated_pc.hpp"

namespace fieldbox::kit {

using Clock = std::chrono::steady_clock;

struct MouseStep {
  // releaseAll: a release that names no button (the older terminal
  // reports), which lets every button go.
  enum class Kind : std::uint8_t { move, press, release, releaseAll };
  Kind kind = Kind::move;
  std::uint16_t button = 0;  // the driver's button: kMouseButtonLeft, Right or Middle
  MousePosition at;          // the driver's units; the buttons field is not used
};

// The driver's position of the pointer over the cell (column, row) of the
// text screen, from 0: 640 units across over the mode's columns (8 a cell
// at 80 columns, 16 at 40), 8 down. A cell off the screen counts as the
// nearest cell on it; a graphics mode counts as 80 columns.
MousePosition cellPosition(EmulatedPc& pc, int column, int row);

class InputQueue {
 public:
  // Keys waiting from which a front end leaves its input where it is.
  static constexpr std::size_t kHoldAt = 4096;
  // How long a press no poll has seen holds what follows it.
  static constexpr Clock::duration kLongestHold = std::chrono::milliseconds(100);

  // A key typed: into the buffer at once when it has room and nothing
  // waits, else behind what waits.
  void type(EmulatedPc& pc, Keystroke key, Clock::time_point now);
  // The keys of a paste, behind what waits.
  void add(std::span<const Keystroke> keys);
  // A mouse step, to the driver at once unless something waits before it.
  void mouse(EmulatedPc& pc, const MouseStep& step, Clock::time_point now);
  // What can go now: keys while the buffer has room, mouse steps while no
  // press holds them.
  void feed(EmulatedPc& pc, Clock::time_point now);

  // The program looked at its input, or asked the driver about the mouse.
  void pumped() { ++looks_; }
  void mousePolled();

  std::size_t waitingKeys() const { return keys_; }
  bool holding() const { return keys_ >= kHoldAt; }
  // When a press no poll has seen stops holding, or time_point::max().
  Clock::time_point holdEnds() const;
  // Whether a step since the last call moved the cursor the driver shows,
  // so that the screen must be drawn again.
  bool takeCursorMoved();

  // The source went away (a page left, the machine is put away): the
  // buttons it held go up, the Alt code it was entering is forgotten, and
  // the mouse steps still held back go. Its keys are still typed.
  void letGo(EmulatedPc& pc);
  // Everything waiting is dropped (the front end stops).
  void clear();

  // A keypad digit with Alt held: the code so far, times ten, plus it
  // (kept to a byte, as the PC keeps it).
  void altDigit(std::uint8_t digit);
  // Alt went up and none is held: the code entered is typed; a code of 0
  // types nothing.
  void altReleased(EmulatedPc& pc, Clock::time_point now);
  void cancelAltCode();

 private:
  struct Item {
    bool isKey = true;
    Keystroke key;
    MouseStep step;
  };

  bool held(Clock::time_point now);
  void apply(EmulatedPc& pc, const MouseStep& step, Clock::time_point now);

  std::deque<Item> waiting_;
  std::size_t keys_ = 0;  // the keys among them
  // A press that no poll has seen yet holds what comes after it.
  bool pressHeld_ = false;
  Clock::time_point pressedAt_{};
  std::uint64_t looks_ = 1;
  std::uint64_t seenAt_ = 0;  // the look in which a poll saw the held press; 0 for none yet
  std::uint16_t buttonsDown_ = 0;
  bool cursorMoved_ = false;
  bool altEntry_ = false;
  std::uint8_t altCode_ = 0;
};

}  // namespace fieldbox::kit

#endif  // FIELDBOX_SRC_KIT_INPUT_QUEUE_HPP
