// DOS Get Date and Get Time over the host's local clock or a set one.
#include "fieldbox/emulated/dos_clock.hpp"

#include <ctime>
#include <utility>

#include "emulated/input_tap.hpp"
#include "fieldbox/emulated_pc.hpp"

namespace fieldbox {

namespace {

using Millis = std::chrono::sys_time<std::chrono::milliseconds>;

// A moment is kept as a count of milliseconds on a civil calendar with no
// time zone: the host's local time is read once into that form.
Millis fromMoment(const ClockMoment& m) {
  using namespace std::chrono;
  const sys_days day = year_month_day{year{m.year}, month{m.month}, std::chrono::day{m.day}};
  // Hundredths become milliseconds, so 37 adds 370 ms to the count.
  return day + hours{m.hour} + minutes{m.minute} + seconds{m.second} + milliseconds{m.hundredths * 10};
}

// Splits the host's time into local calendar fields and builds the count again from those, so that
// taking it apart later gives local wall-clock values with no zone to apply.
Millis hostLocalNow() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  // Taken from the same reading as the seconds, since a second look at the clock could pair the
  // fraction with the wrong second.
  const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  ClockMoment m;
  // tm counts years from 1900 and months from 0, so 124 and 0 mean January 2024.
  m.year = static_cast<std::uint16_t>(local.tm_year + 1900);
  m.month = static_cast<std::uint8_t>(local.tm_mon + 1);
  m.day = static_cast<std::uint8_t>(local.tm_mday);
  m.hour = static_cast<std::uint8_t>(local.tm_hour);
  m.minute = static_cast<std::uint8_t>(local.tm_min);
  // A leap second, given as 60, is held at 59 so that the count does not run into the next minute.
  m.second = static_cast<std::uint8_t>(local.tm_sec > 59 ? 59 : local.tm_sec);
  // The hundredths in m are still 0, so the fraction is added just once, here.
  return fromMoment(m) + milliseconds{millis};
}

// The moment to the hundredth, as DOS gives it.
ClockMoment toMoment(Millis at) {
  using namespace std::chrono;
  // Rounding down, not toward zero, keeps the time of day from going negative for moments before
  // 1970.
  const sys_days day = floor<days>(at);
  const year_month_day ymd{day};
  const hh_mm_ss<milliseconds> hms{at - day};
  ClockMoment m;
  m.year = static_cast<std::uint16_t>(static_cast<int>(ymd.year()));
  m.month = static_cast<std::uint8_t>(static_cast<unsigned>(ymd.month()));
  m.day = static_cast<std::uint8_t>(static_cast<unsigned>(ymd.day()));
  m.hour = static_cast<std::uint8_t>(hms.hours().count());
  m.minute = static_cast<std::uint8_t>(hms.minutes().count());
  m.second = static_cast<std::uint8_t>(hms.seconds().count());
  // The fraction is cut, not rounded: 379 ms gives 37.
  m.hundredths = static_cast<std::uint8_t>(hms.subseconds().count() / 10);
  return m;
}

}  // namespace

void DosClock::useHostClock() { source_ = Source::host; }

void DosClock::useReadings(std::function<ClockMoment()> next) {
  source_ = Source::readings;
  next_ = std::move(next);
}

void DosClock::setFixed(const ClockMoment& moment) {
  source_ = Source::fixed;
  moment_ = fromMoment(moment);
  step_ = std::chrono::milliseconds{0};
}

void DosClock::setStepping(const ClockMoment& start, std::chrono::milliseconds step) {
  source_ = Source::stepping;
  moment_ = fromMoment(start);
  step_ = step;
}

Millis DosClock::readAndStep() {
  Millis now = moment_;
  if (source_ == Source::host) {
    now = hostLocalNow();
  } else if (source_ == Source::readings) {
    // With an empty function the clock stays at the last moment set.
    now = next_ ? fromMoment(next_()) : moment_;
  } else if (source_ == Source::stepping) {
    // The step comes after now was copied, so the first reading is the start itself.
    moment_ += step_;
  }
  if (tap_ != nullptr) tap_->clockRead(toMoment(now));
  return now;
}

DosDate DosClock::date() {
  using namespace std::chrono;
  const sys_days day = floor<days>(readAndStep());
  const year_month_day ymd{day};
  DosDate d;
  d.year = static_cast<std::uint16_t>(static_cast<int>(ymd.year()));
  d.month = static_cast<std::uint8_t>(static_cast<unsigned>(ymd.month()));
  d.day = static_cast<std::uint8_t>(static_cast<unsigned>(ymd.day()));
  // Sunday is 0 and Saturday 6; 1 January 1970, a Thursday, gives 4.
  d.weekday = static_cast<std::uint8_t>(weekday{day}.c_encoding());
  return d;
}

DosTime DosClock::time() {
  using namespace std::chrono;
  // Read once and kept, as a second call would take another reading.
  const Millis now = readAndStep();
  const auto sinceMidnight = now - floor<days>(now);
  const hh_mm_ss<milliseconds> hms{duration_cast<milliseconds>(sinceMidnight)};
  DosTime t;
  t.hour = static_cast<std::uint8_t>(hms.hours().count());
  t.minute = static_cast<std::uint8_t>(hms.minutes().count());
  t.second = static_cast<std::uint8_t>(hms.seconds().count());
  t.hundredths = static_cast<std::uint8_t>(hms.subseconds().count() / 10);
  return t;
}

DosDate EmulatedPc::dosGetDate() { return clock_.date(); }
DosTime EmulatedPc::dosGetTime() { return clock_.time(); }
DosVersion EmulatedPc::dosGetVersion() { return dosVersion_; }

}  // namespace fieldbox
