// The emulated mouse driver on its 640 x 200 virtual screen (x 0 to 639,
// y 0 to 199), with driver functions 0 to 8.
//
// - Show and Hide are counted the way the driver keeps its cursor flag: the
//   flag is -1 after a reset (hidden), each Hide lowers it, each Show raises
//   it but never above 0, and the cursor is visible only at 0.
// - The position always lies inside the horizontal and vertical ranges.
//   A range given with its upper end below its lower end is taken with the
//   two ends swapped; both ends are then kept on the virtual screen, so the
//   position never leaves it. Coordinates compare as signed 16-bit values,
//   so a position worked out as -8 lands on the low edge, not the high one.
// - Each button counts its presses and releases and keeps the position of
//   the last of each; asking for a count clears it.
// - With no driver installed every function does nothing and every value it
//   returns reads 0; a reset leaves the caller's preset button count.
//
// Every driver function called, installed or not, is written to a call log
// for tests. The log keeps the latest kMouseCallLogLimit calls, so a program
// that polls the mouse for hours does not grow it without end.
#ifndef FIELDBOX_EMULATED_MOUSE_DRIVER_HPP
#define FIELDBOX_EMULATED_MOUSE_DRIVER_HPP

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <iosfwd>
#include <vector>

#include "fieldbox/export.h"
#include "fieldbox/platform.hpp"

FIELDBOX_API_BEGIN
namespace fieldbox {

class InputTap;  // a recording's view of the input (the library's own)

inline constexpr std::uint16_t kMouseScreenWidth = 640;
inline constexpr std::uint16_t kMouseScreenHeight = 200;
inline constexpr std::uint16_t kMouseButtonLeft = 0;
inline constexpr std::uint16_t kMouseButtonRight = 1;
inline constexpr std::uint16_t kMouseButtonMiddle = 2;
inline constexpr std::size_t kMouseCallLogLimit = 4096;

// One driver call: the function number and the two values passed (x and y,
// low and high, or the button number; 0 where nothing is passed).
struct MouseCall {
  std::uint16_t function = 0;
  std::uint16_t first = 0;
  std::uint16_t second = 0;
  friend bool operator==(const MouseCall&, const MouseCall&) = default;
};
std::ostream& operator<<(std::ostream& out, const MouseCall& call);

struct MouseRange {
  std::uint16_t low = 0;
  std::uint16_t high = 0;
  friend bool operator==(const MouseRange&, const MouseRange&) = default;
};

class MouseDriver {
 public:
  // --- the driver functions ------------------------------------------------
  MouseResetResult reset(std::uint16_t presetButtons);             // 0
  void show();                                                     // 1
  void hide();                                                     // 2
  MousePosition status();                                          // 3
  void setPosition(std::uint16_t x, std::uint16_t y);              // 4
  MouseButtonEvents pressInfo(std::uint16_t button);               // 5
  MouseButtonEvents releaseInfo(std::uint16_t button);             // 6
  void setHorizontalRange(std::uint16_t low, std::uint16_t high);  // 7
  void setVerticalRange(std::uint16_t low, std::uint16_t high);    // 8

  // --- test and front-end controls -----------------------------------------
  // Installing or removing the driver keeps its state for a later return.
  void setInstalled(bool installed) { installed_ = installed; }
  bool installed() const { return installed_; }
  // The button count the reset reports. 0xFFFF, which some drivers report
  // for a two-button mouse, works as two buttons.
  void setButtonCount(std::uint16_t count) { buttonCount_ = count; }
  std::uint16_t buttonCount() const { return buttonCount_; }
  // The mouse moved; the driver keeps the position inside its ranges.
  void moveTo(std::uint16_t x, std::uint16_t y);
  // A button (0 left, 1 right, 2 middle) went down or up at the present
  // position. A button the mouse does not have, a press of a button already
  // down and a release of one already up change nothing.
  void press(std::uint16_t button);
  void release(std::uint16_t button);

  // What the driver holds, read without a driver call; zeros with no driver.
  bool cursorVisible() const { return installed_ && cursorFlag_ == 0; }
  std::int16_t cursorFlag() const { return installed_ ? cursorFlag_ : std::int16_t{0}; }
  MousePosition position() const;
  MouseRange horizontalRange() const { return installed_ ? horizontal_ : MouseRange{}; }
  MouseRange verticalRange() const { return installed_ ? vertical_ : MouseRange{}; }

  std::vector<MouseCall> calls() const { return {log_.begin(), log_.end()}; }
  void clearCalls() { log_.clear(); }

  // The recording's view of the moves and the buttons, or none.
  void setTap(InputTap* tap) { tap_ = tap; }

 private:
  struct ButtonCounter {
    std::uint16_t count = 0;
    std::uint16_t x = 0;
    std::uint16_t y = 0;
  };
  static constexpr std::size_t kButtonSlots = 3;

  void logCall(std::uint16_t function, std::uint16_t first = 0, std::uint16_t second = 0);
  void place(std::uint16_t x, std::uint16_t y);
  bool hasButton(std::uint16_t button) const;
  MouseButtonEvents takeEvents(std::array<ButtonCounter, kButtonSlots>& counters, std::uint16_t button);

  bool installed_ = true;
  std::uint16_t buttonCount_ = 2;
  std::int16_t cursorFlag_ = -1;
  std::uint16_t x_ = kMouseScreenWidth / 2;
  std::uint16_t y_ = kMouseScreenHeight / 2;
  std::uint16_t buttons_ = 0;
  MouseRange horizontal_{0, kMouseScreenWidth - 1};
  MouseRange vertical_{0, kMouseScreenHeight - 1};
  std::array<ButtonCounter, kButtonSlots> presses_{};
  std::array<ButtonCounter, kButtonSlots> releases_{};
  std::deque<MouseCall> log_;
  InputTap* tap_ = nullptr;
};

}  // namespace fieldbox
FIELDBOX_API_END

#endif  // FIELDBOX_EMULATED_MOUSE_DRIVER_HPP
