/// \file
/// The clock behind DOS Get Date and Get Time: the host's local clock by
/// default, or a moment the program fixes, or one that steps forward by a
/// set amount after every reading (for tests of a clock that moves), or the
/// readings a function hands out one by one (a recording played back).
#ifndef FIELDBOX_EMULATED_DOS_CLOCK_HPP
#define FIELDBOX_EMULATED_DOS_CLOCK_HPP

#include <chrono>
#include <cstdint>
#include <functional>

#include "fieldbox/export.h"
#include "fieldbox/platform.hpp"

FIELDBOX_API_BEGIN
namespace fieldbox {

class InputTap;  // a recording's view of the input (the library's own)

/// \addtogroup devices
/// @{

/// A moment of the DOS clock; the weekday follows from the date.
struct ClockMoment {
  std::uint16_t year = 1980;    ///< the year in full
  std::uint8_t month = 1;       ///< 1-12
  std::uint8_t day = 1;         ///< 1-31
  std::uint8_t hour = 0;        ///< 0-23
  std::uint8_t minute = 0;      ///< 0-59
  std::uint8_t second = 0;      ///< 0-59
  std::uint8_t hundredths = 0;  ///< 0-99
  /// Equal when every field is.
  friend bool operator==(const ClockMoment&, const ClockMoment&) = default;
};

/// The clock behind DOS Get Date and Get Time.
class DosClock {
 public:
  /// Every Get Date or Get Time answers with the host's local clock, as at
  /// start.
  void useHostClock();
  /// Every Get Date or Get Time answers with the same moment.
  /// \param moment  the moment.
  void setFixed(const ClockMoment& moment);
  /// Every Get Date or Get Time answers with the present moment and then
  /// moves it on by step.
  /// \param start  the first reading.
  /// \param step  how far each reading moves the clock.
  void setStepping(const ClockMoment& start, std::chrono::milliseconds step);
  /// Every Get Date or Get Time answers with the moment next() gives.
  /// \param next  called once a reading.
  void useReadings(std::function<ClockMoment()> next);
  /// \cond
  // The library's own: the recording's view of every reading, or none.
  FIELDBOX_INTERNAL void setTap(InputTap* tap) { tap_ = tap; }
  /// \endcond

  /// Reads the clock for DOS function 2Ah, Get Date.
  /// \return the reading's date.
  DosDate date();
  /// Reads the clock for DOS function 2Ch, Get Time.
  /// \return the reading's time.
  DosTime time();

 private:
  enum class Source : std::uint8_t { host, fixed, stepping, readings };
  using Clock = std::chrono::system_clock;
  std::chrono::sys_time<std::chrono::milliseconds> readAndStep();

  Source source_ = Source::host;
  std::chrono::sys_time<std::chrono::milliseconds> moment_{};
  std::chrono::milliseconds step_{0};
  std::function<ClockMoment()> next_;
  InputTap* tap_ = nullptr;
};

/// @}

}  // namespace fieldbox
FIELDBOX_API_END

#endif  // FIELDBOX_EMULATED_DOS_CLOCK_HPP
