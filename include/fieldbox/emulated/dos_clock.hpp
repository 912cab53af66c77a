// The clock behind DOS Get Date and Get Time: the host's local clock by
// default, or a moment the program fixes, or one that steps forward by a
// set amount after every reading (for tests of a clock that moves), or the
// readings a function hands out one by one (a recording played back).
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

struct ClockMoment {
  std::uint16_t year = 1980;
  std::uint8_t month = 1;
  std::uint8_t day = 1;
  std::uint8_t hour = 0;
  std::uint8_t minute = 0;
  std::uint8_t second = 0;
  std::uint8_t hundredths = 0;
  friend bool operator==(const ClockMoment&, const ClockMoment&) = default;
};

class DosClock {
 public:
  void useHostClock();
  void setFixed(const ClockMoment& moment);
  // Every Get Date or Get Time answers with the present moment and then
  // moves it on by step.
  void setStepping(const ClockMoment& start, std::chrono::milliseconds step);
  // Every Get Date or Get Time answers with the moment next() gives.
  void useReadings(std::function<ClockMoment()> next);
  // The recording's view of every reading, or none.
  void setTap(InputTap* tap) { tap_ = tap; }

  DosDate date();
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

}  // namespace fieldbox
FIELDBOX_API_END

#endif  // FIELDBOX_EMULATED_DOS_CLOCK_HPP
