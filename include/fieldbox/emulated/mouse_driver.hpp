/// \file
/// The emulated mouse driver on its 640 x 200 virtual screen (x 0 to 639,
/// y 0 to 199), with driver functions 0 to 8.
///
/// - Show and Hide are counted the way the driver keeps its cursor flag: the
///   flag is -1 after a reset (hidden), each Hide lowers it, each Show raises
///   it but never above 0, and the cursor is visible only at 0.
/// - The position always lies inside the horizontal and vertical ranges.
///   A range given with its upper end below its lower end is taken with the
///   two ends swapped; both ends are then kept on the virtual screen, so the
///   position never leaves it. Coordinates compare as signed 16-bit values,
///   so a position worked out as -8 lands on the low edge, not the high one.
/// - Each button counts its presses and releases and keeps the position of
///   the last of each; asking for a count clears it.
/// - With no driver installed every function does nothing and every value
///   it returns reads 0; a reset leaves the caller's preset button count.
///
/// Every driver function called, installed or not, is written to a call log
/// for tests. The log keeps the latest kMouseCallLogLimit calls, so a
/// program that polls the mouse for hours does not grow it without end.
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

/// \addtogroup devices
/// @{

/// The virtual screen's width in driver units: x runs 0 to 639.
inline constexpr std::uint16_t kMouseScreenWidth = 640;
/// The virtual screen's height in driver units: y runs 0 to 199.
inline constexpr std::uint16_t kMouseScreenHeight = 200;
inline constexpr std::uint16_t kMouseButtonLeft = 0;    ///< the left button's number
inline constexpr std::uint16_t kMouseButtonRight = 1;   ///< the right button's number
inline constexpr std::uint16_t kMouseButtonMiddle = 2;  ///< the middle button's number
/// The driver calls the call log keeps: the latest ones.
inline constexpr std::size_t kMouseCallLogLimit = 4096;

/// One driver call: the function number and the two values passed (x and
/// y, low and high, or the button number; 0 where nothing is passed).
struct MouseCall {
  std::uint16_t function = 0;  ///< 0 to 8
  std::uint16_t first = 0;     ///< x, low or the button
  std::uint16_t second = 0;    ///< y or high
  /// Equal when all three fields are.
  friend bool operator==(const MouseCall&, const MouseCall&) = default;
};
/// Prints a call as its fields, for tests that compare call logs.
/// \param out  the stream.
/// \param call  the call.
/// \return out.
std::ostream& operator<<(std::ostream& out, const MouseCall& call);

/// A range the position is kept in, ends included.
struct MouseRange {
  std::uint16_t low = 0;   ///< the lower end
  std::uint16_t high = 0;  ///< the upper end
  /// Equal when both ends are.
  friend bool operator==(const MouseRange&, const MouseRange&) = default;
};

/// The mouse driver, interrupt 33h, functions 0 to 8.
class MouseDriver {
 public:
  // --- the driver functions ------------------------------------------------
  /// Function 0, Reset and Status: the cursor hidden (flag -1), the
  /// position at the centre, the ranges the whole virtual screen, the
  /// counts cleared.
  /// \param presetButtons  BX as the caller set it; kept with no driver.
  /// \return the status (0xFFFF installed, 0 not) and the button count.
  MouseResetResult reset(std::uint16_t presetButtons);
  /// Function 1, Show Cursor: raises the cursor flag, never above 0.
  void show();
  /// Function 2, Hide Cursor: lowers the cursor flag.
  void hide();
  /// Function 3, Get Position and Button Status.
  /// \return the buttons down and the position.
  MousePosition status();
  /// Function 4, Set Position, kept inside the ranges.
  /// \param x  driver units across.
  /// \param y  driver units down.
  void setPosition(std::uint16_t x, std::uint16_t y);
  /// Function 5, Get Button Press Information; the button's count is
  /// cleared.
  /// \param button  0 left, 1 right, 2 middle.
  /// \return the buttons down, the presses since the last ask, and the
  ///   position of the last.
  MouseButtonEvents pressInfo(std::uint16_t button);
  /// Function 6, Get Button Release Information; the button's count is
  /// cleared.
  /// \param button  0 left, 1 right, 2 middle.
  /// \return the buttons down, the releases since the last ask, and the
  ///   position of the last.
  MouseButtonEvents releaseInfo(std::uint16_t button);
  /// Function 7, Set Horizontal Range; the ends are swapped when high is
  /// below low, and kept on the virtual screen.
  /// \param low  the lower end.
  /// \param high  the upper end.
  void setHorizontalRange(std::uint16_t low, std::uint16_t high);
  /// Function 8, Set Vertical Range; the ends are swapped when high is
  /// below low, and kept on the virtual screen.
  /// \param low  the lower end.
  /// \param high  the upper end.
  void setVerticalRange(std::uint16_t low, std::uint16_t high);

  // --- test and front-end controls -----------------------------------------
  /// Installs or removes the driver (installed at start); removing it keeps
  /// its state for a later return.
  /// \param installed  whether a driver answers.
  void setInstalled(bool installed) { installed_ = installed; }
  /// \return whether a driver answers.
  bool installed() const { return installed_; }
  /// Sets the button count the reset reports (2 at start).
  /// \param count  the count; 0xFFFF, which some drivers report for a
  ///   two-button mouse, works as two buttons.
  void setButtonCount(std::uint16_t count) { buttonCount_ = count; }
  /// \return the button count the reset reports.
  std::uint16_t buttonCount() const { return buttonCount_; }
  /// The mouse moved; the driver keeps the position inside its ranges.
  /// \param x  driver units across.
  /// \param y  driver units down.
  void moveTo(std::uint16_t x, std::uint16_t y);
  /// A button went down at the present position. A button the mouse does
  /// not have and a press of a button already down change nothing.
  /// \param button  0 left, 1 right, 2 middle.
  void press(std::uint16_t button);
  /// A button went up at the present position. A button the mouse does not
  /// have and a release of one already up change nothing.
  /// \param button  0 left, 1 right, 2 middle.
  void release(std::uint16_t button);

  // What the driver holds, read without a driver call; zeros with no driver.
  /// \return whether the cursor shows: the flag at 0; false with no driver.
  bool cursorVisible() const { return installed_ && cursorFlag_ == 0; }
  /// \return the cursor flag, 0 or below; 0 with no driver.
  std::int16_t cursorFlag() const { return installed_ ? cursorFlag_ : std::int16_t{0}; }
  /// \return the buttons down and the position; zeros with no driver.
  MousePosition position() const;
  /// \return the horizontal range; zeros with no driver.
  MouseRange horizontalRange() const { return installed_ ? horizontal_ : MouseRange{}; }
  /// \return the vertical range; zeros with no driver.
  MouseRange verticalRange() const { return installed_ ? vertical_ : MouseRange{}; }

  /// \return the call log, oldest first: the latest kMouseCallLogLimit calls.
  std::vector<MouseCall> calls() const { return {log_.begin(), log_.end()}; }
  /// Empties the call log.
  void clearCalls() { log_.clear(); }

  /// \cond
  // The library's own: the recording's view of the moves and the buttons,
  // or none.
  FIELDBOX_INTERNAL void setTap(InputTap* tap) { tap_ = tap; }
  /// \endcond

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

/// @}

}  // namespace fieldbox
FIELDBOX_API_END

#endif  // FIELDBOX_EMULATED_MOUSE_DRIVER_HPP
