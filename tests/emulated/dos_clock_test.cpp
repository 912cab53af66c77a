/*
 * Checks the date, time and version that the emulated DOS reports. The clock behind dosGetDate and
 * dosGetTime follows the host, stands still, or steps by a set amount after each reading, with
 * date and time readings sharing the one clock.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

#include "fieldbox/emulated_pc.hpp"

namespace fieldbox {
namespace {

TEST(DosClock, HostClockGivesTodaysLocalDateAndTime) {
  EmulatedPc pc;
  const std::time_t before = std::time(nullptr);
  const DosDate date = pc.dosGetDate();
  const DosTime time = pc.dosGetTime();
  std::tm local{};
  // DOS reports local time, so the host's moment is broken down as local time too before the two
  // are compared.
  localtime_r(&before, &local);
  EXPECT_GE(date.year, 2024);
  EXPECT_GE(date.month, 1);
  EXPECT_LE(date.month, 12);
  EXPECT_GE(date.day, 1);
  EXPECT_LE(date.day, 31);
  EXPECT_LE(date.weekday, 6);
  EXPECT_LE(time.hour, 23);
  EXPECT_LE(time.minute, 59);
  EXPECT_LE(time.second, 59);
  EXPECT_LE(time.hundredths, 99);
  // Unless the test runs across midnight, the host and DOS agree on the day.
  if (local.tm_hour != 23 || local.tm_min != 59) {
    // std::tm counts years from 1900 and months from 0, while DosDate holds the full year and
    // months from 1. Weekdays count from Sunday as 0 in both.
    EXPECT_EQ(date.year, local.tm_year + 1900);
    EXPECT_EQ(date.month, local.tm_mon + 1);
    EXPECT_EQ(date.day, local.tm_mday);
    EXPECT_EQ(date.weekday, local.tm_wday);
    EXPECT_EQ(time.hour, local.tm_hour);
  }
}

TEST(DosClock, FixedClockAnswersTheSameMomentAlways) {
  EmulatedPc pc;
  pc.clock().setFixed({1990, 12, 31, 9, 5, 7, 3});
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(pc.dosGetDate(), (DosDate{1990, 12, 31, 1}));  // a Monday
    EXPECT_EQ(pc.dosGetTime(), (DosTime{9, 5, 7, 3}));
  }
}

TEST(DosClock, SteppingClockCrossesMidnightAndTheYear) {
  EmulatedPc pc;
  // Ten milliseconds is one hundredth, the smallest unit DosTime holds. A reading answers first
  // and steps afterwards, so the date call is the third reading, at midnight, and moves the clock
  // on to the .01 that the last call sees.
  pc.clock().setStepping({1999, 12, 31, 23, 59, 59, 98}, std::chrono::milliseconds{10});
  EXPECT_EQ(pc.dosGetTime(), (DosTime{23, 59, 59, 98}));
  EXPECT_EQ(pc.dosGetTime(), (DosTime{23, 59, 59, 99}));
  EXPECT_EQ(pc.dosGetDate(), (DosDate{2000, 1, 1, 6}));  // now 00:00:00.00 on a Saturday
  EXPECT_EQ(pc.dosGetTime(), (DosTime{0, 0, 0, 1}));
}

TEST(DosClock, SteppingThroughALeapDay) {
  EmulatedPc pc;
  // With a step of a whole day, three date readings give 28 February, 29 February and 1 March.
  pc.clock().setStepping({2024, 2, 28, 12, 0, 0, 0}, std::chrono::hours{24});
  EXPECT_EQ(pc.dosGetDate(), (DosDate{2024, 2, 28, 3}));
  EXPECT_EQ(pc.dosGetDate(), (DosDate{2024, 2, 29, 4}));  // a Thursday
  EXPECT_EQ(pc.dosGetDate(), (DosDate{2024, 3, 1, 5}));
}

TEST(DosClock, BackToTheHostClock) {
  EmulatedPc pc;
  // A fixed year of 1990 makes the check below fail if the clock stays fixed.
  pc.clock().setFixed({1990, 1, 1, 0, 0, 0, 0});
  pc.clock().useHostClock();
  EXPECT_GE(pc.dosGetDate().year, 2024);
}

TEST(DosVersion, IsFiveZeroUnlessSet) {
  EmulatedPc pc;
  EXPECT_EQ(pc.dosGetVersion().major, 5);
  EXPECT_EQ(pc.dosGetVersion().minor, 0);
  pc.setDosVersion({6, 22});
  EXPECT_EQ(pc.dosGetVersion().major, 6);
  EXPECT_EQ(pc.dosGetVersion().minor, 22);
}

}  // namespace
}  // namespace fieldbox
