/*
 * Checks the text that DATESTR and TIMESTR make from the platform's clock, and what they leave
 * alone when they refuse. Formatting tests fix the clock at one moment, while two others let it
 * step on with each read, so that an extra read shows in a later result. The last test puts a
 * wrapper in place of the platform to supply dates and times that a real clock would not give, and
 * must put the fixture's platform back afterwards.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/arity.hpp"
#include "support/forwarding_platform.hpp"
#include "support/machine_fixture.hpp"

namespace fieldbox {
namespace {

using test::Variable;

class DateTimeTest : public test::MachineTest {
 protected:
  void at(std::uint16_t year, std::uint8_t month, std::uint8_t day, std::uint8_t hour = 0, std::uint8_t minute = 0,
          std::uint8_t second = 0, std::uint8_t hundredths = 0) {
    pc.clock().setFixed({year, month, day, hour, minute, second, hundredths});
  }

  // The date as DATESTR writes it into a 40-character string of dots.
  std::string date(Integer form, Integer* length = nullptr) {
    Variable text(std::string(40, '.'));
    // Starts at a value DATESTR cannot rightly give for 40 characters. Were it left unset, the
    // string calls below would throw and fail the test.
    Integer written = 99;
    DATESTR(text.span(), written, form);
    EXPECT_TRUE(text.guardsIntact());
    if (length != nullptr) *length = written;
    const std::string all = text.text();
    EXPECT_EQ(all.substr(static_cast<std::size_t>(written)), std::string(40 - static_cast<std::size_t>(written), '.'));
    return all.substr(0, static_cast<std::size_t>(written));
  }
};

TEST_F(DateTimeTest, TakeTheTableArguments) {
  EXPECT_ARITY(DATESTR);
  EXPECT_ARITY(TIMESTR);
}

struct DateRow {
  std::uint16_t year;
  std::uint8_t month;
  std::uint8_t day;
  const char* longForm;
  const char* shortForm;
};

TEST_F(DateTimeTest, DatestrWritesTheLongAndShortForms) {
  // Together the rows cover all twelve months and all seven weekdays. The weekday is not passed to
  // at(), so it has to follow from the date. Days below 10 get no leading zero.
  const DateRow rows[] = {
      {1990, 12, 31, "Monday, December 31, 1990", "Mon, Dec 31, 1990"},
      {1991, 1, 1, "Tuesday, January 1, 1991", "Tue, Jan 1, 1991"},
      {1990, 9, 26, "Wednesday, September 26, 1990", "Wed, Sep 26, 1990"},
      {2024, 2, 29, "Thursday, February 29, 2024", "Thu, Feb 29, 2024"},
      {2000, 3, 3, "Friday, March 3, 2000", "Fri, Mar 3, 2000"},
      {1980, 1, 5, "Saturday, January 5, 1980", "Sat, Jan 5, 1980"},
      {2023, 5, 7, "Sunday, May 7, 2023", "Sun, May 7, 2023"},
      {2025, 6, 10, "Tuesday, June 10, 2025", "Tue, Jun 10, 2025"},
      {2025, 7, 10, "Thursday, July 10, 2025", "Thu, Jul 10, 2025"},
      {2025, 8, 10, "Sunday, August 10, 2025", "Sun, Aug 10, 2025"},
      {2025, 10, 10, "Friday, October 10, 2025", "Fri, Oct 10, 2025"},
      {2025, 11, 10, "Monday, November 10, 2025", "Mon, Nov 10, 2025"},
      {2025, 4, 10, "Thursday, April 10, 2025", "Thu, Apr 10, 2025"},
  };
  for (const auto& row : rows) {
    at(row.year, row.month, row.day);
    Integer length = 0;
    EXPECT_EQ(date(0, &length), row.longForm);
    EXPECT_EQ(static_cast<std::size_t>(length), std::string(row.longForm).size());
    EXPECT_EQ(date(1), row.shortForm);
    EXPECT_EQ(date(-1), row.shortForm);
    EXPECT_EQ(date(256), row.shortForm);  // the whole word is tested
  }
}

TEST_F(DateTimeTest, DatestrNeedsThirtyCharacters) {
  at(1990, 9, 26);
  // The limit does not depend on the text: the long form of this date has 29 characters and the
  // short one 17, yet both are refused at 29.
  for (Integer form : {Integer{0}, Integer{1}}) {
    Variable tooShort(std::string(29, '.'));
    Integer length = 99;
    DATESTR(tooShort.span(), length, form);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(tooShort.text(), std::string(29, '.'));
    EXPECT_TRUE(tooShort.guardsIntact());

    Variable empty("");
    length = 99;
    DATESTR(empty.span(), length, form);
    EXPECT_EQ(length, 0);
    EXPECT_TRUE(empty.guardsIntact());
  }
  Variable exact(std::string(30, '.'));
  Integer length = 0;
  DATESTR(exact.span(), length, 0);
  EXPECT_EQ(length, 29);
  // The dot left at the end shows that the text is neither padded nor given a terminator.
  EXPECT_EQ(exact.text(), "Wednesday, September 26, 1990.");
  EXPECT_TRUE(exact.guardsIntact());
}

TEST_F(DateTimeTest, DatestrDoesNotReadTheClockForAShortString) {
  // The clock stands one step before the new year. Had the refused call read it, the date below
  // would be January 1, 1991.
  pc.clock().setStepping({1990, 12, 31, 23, 59, 59, 99}, std::chrono::milliseconds{10});
  Variable tooShort(std::string(10, '.'));
  Integer length = 99;
  DATESTR(tooShort.span(), length, 0);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(tooShort.text(), std::string(10, '.'));
  EXPECT_EQ(date(0), "Monday, December 31, 1990");
}

TEST_F(DateTimeTest, DatestrWithTheSameVariableForLengthAndForm) {
  at(1990, 12, 31);
  Variable text(std::string(30, '.'));
  Integer both = 1;  // short form in, length out
  // The form must be read before the length is stored. If the shared variable were set to 0 first,
  // the long form would come out, with 25 characters instead of 17.
  DATESTR(text.span(), both, both);
  EXPECT_EQ(both, 17);
  EXPECT_EQ(text.text().substr(0, 17), "Mon, Dec 31, 1990");
}

struct TimeRow {
  std::uint8_t hour, minute, second, hundredths;
  const char* text;
};

TEST_F(DateTimeTest, TimestrWritesTwoDigitsEach) {
  const TimeRow rows[] = {
      {9, 5, 7, 3, "09:05:07.03"},
      {0, 0, 0, 0, "00:00:00.00"},
      {23, 59, 59, 99, "23:59:59.99"},
      {12, 30, 0, 50, "12:30:00.50"},
  };
  for (const auto& row : rows) {
    at(1990, 1, 1, row.hour, row.minute, row.second, row.hundredths);
    Variable text(std::string(14, '.'));
    TIMESTR(text.span());
    EXPECT_EQ(text.text(), std::string(row.text) + "...");
    EXPECT_TRUE(text.guardsIntact());
  }
}

TEST_F(DateTimeTest, TimestrNeedsElevenCharacters) {
  at(1990, 1, 1, 9, 5, 7, 3);
  Variable tooShort(std::string(10, '.'));
  TIMESTR(tooShort.span());
  EXPECT_EQ(tooShort.text(), std::string(10, '.'));
  Variable exact(std::string(11, '.'));
  TIMESTR(exact.span());
  EXPECT_EQ(exact.text(), "09:05:07.03");
  EXPECT_TRUE(exact.guardsIntact());
  Variable empty("");
  TIMESTR(empty.span());
  EXPECT_TRUE(empty.guardsIntact());
}

TEST_F(DateTimeTest, ReadTheClockOnceACall) {
  // Three calls make three reads: 23:59:59.99, then midnight, then 00:00:00.01. A second read in
  // either of the first two calls would push the last time to 00:00:00.02.
  pc.clock().setStepping({1990, 12, 31, 23, 59, 59, 99}, std::chrono::milliseconds{10});
  Variable time(std::string(11, '.'));
  TIMESTR(time.span());
  EXPECT_EQ(time.text(), "23:59:59.99");
  EXPECT_EQ(date(0), "Tuesday, January 1, 1991");
  TIMESTR(time.span());
  EXPECT_EQ(time.text(), "00:00:00.01");
}

// A platform with a date or time it cannot name gets no text.
class OddClock final : public test::ForwardingPlatform {
 public:
  explicit OddClock(Platform& inner) : ForwardingPlatform(inner) {}
  // Month 13, weekday 7, hour 24 and hundredths 100 are each one past the largest valid value;
  // weekdays run from 0 for Sunday.
  DosDate date{2024, 13, 1, 7};
  DosTime time{24, 0, 0, 100};

  DosDate dosGetDate() override { return date; }
  DosTime dosGetTime() override { return time; }
};

TEST_F(DateTimeTest, AnUnnameableDateOrTimeWritesNothing) {
  OddClock odd(pc);
  setPlatform(odd);
  Variable text(std::string(40, '.'));
  Integer length = 99;
  DATESTR(text.span(), length, 0);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(text.text(), std::string(40, '.'));
  // The month is valid now, so the weekday alone has to cause the refusal.
  odd.date = {2024, 1, 1, 7};
  DATESTR(text.span(), length, 1);
  EXPECT_EQ(length, 0);
  // Both names have nine letters, the most there are, and a five-digit year adds one character to
  // the usual 29. This is why 30 characters are asked for.
  odd.date = {65535, 9, 26, 3};  // the longest text there is: 30 characters
  DATESTR(text.span(), length, 0);
  EXPECT_EQ(length, 30);
  EXPECT_EQ(text.text().substr(0, 30), "Wednesday, September 26, 65535");
  Variable time(std::string(11, '.'));
  TIMESTR(time.span());
  EXPECT_EQ(time.text(), std::string(11, '.'));
  EXPECT_TRUE(time.guardsIntact());
  // The platform is held by reference, as the changes to odd.date above take effect, so it must be
  // replaced before odd is destroyed. The checks above are EXPECTs because a failed ASSERT would
  // return before this line.
  setPlatform(pc);
}

}  // namespace
}  // namespace fieldbox
