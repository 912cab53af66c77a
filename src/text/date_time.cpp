// The date and time as DOS keeps them, written as text.
#include <array>
#include <string_view>

#include "fieldbox/platform.hpp"
#include "fieldbox/text.hpp"

namespace fieldbox {

namespace {

constexpr std::size_t kDateTextMinimum = 30;
constexpr std::size_t kTimeTextLength = 11;
constexpr std::size_t kShortName = 3;

// The long form appends "day, " to each stem; the short form keeps the
// first three letters of it.
constexpr std::array<std::string_view, 7> kWeekdayStems = {"Sun", "Mon", "Tues", "Wednes", "Thurs", "Fri", "Satur"};
constexpr std::array<std::string_view, 12> kMonthNames = {"January",   "February", "March",    "April",
                                                          "May",       "June",     "July",     "August",
                                                          "September", "October",  "November", "December"};

// Appends to a string from the front, never past its end.
class TextWriter {
 public:
  explicit TextWriter(String text) : text_(text) {}

  void put(std::string_view piece) {
    for (char c : piece) {
      if (position_ < text_.size()) text_[position_] = c;
      ++position_;
    }
  }

  // Decimal, most significant digit first, with no leading zeros; at
  // least minimumDigits digits, zeros in front.
  void putNumber(unsigned value, std::size_t minimumDigits) {
    std::array<char, 8> digits{};
    std::size_t count = 0;
    do {
      digits[count++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0);
    while (count < minimumDigits) digits[count++] = '0';
    while (count != 0) put(std::string_view(&digits[--count], 1));
  }

  std::size_t written() const { return position_; }

 private:
  String text_;
  std::size_t position_ = 0;
};

// DOS keeps a date it can name: a platform that answers otherwise gets no
// text rather than a name read from outside the tables.
bool nameable(const DosDate& date) {
  return date.weekday < kWeekdayStems.size() && date.month >= 1 && date.month <= kMonthNames.size() && date.day >= 1 &&
         date.day <= 31;
}

bool twoDigits(const DosTime& time) {
  return time.hour < 24 && time.minute < 60 && time.second < 60 && time.hundredths < 100;
}

}  // namespace

void DATESTR(String dateText, Integer& dateLength, const Integer& dateForm) {
  if (dateText.size() < kDateTextMinimum) {
    dateLength = 0;
    return;
  }
  const bool longForm = dateForm == 0;
  const DosDate date = platform().dosGetDate();
  if (!nameable(date)) {
    dateLength = 0;
    return;
  }
  const std::string_view stem = kWeekdayStems[date.weekday];
  const std::string_view month = kMonthNames[date.month - 1u];
  TextWriter out(dateText);
  if (longForm) {
    out.put(stem);
    out.put("day, ");
    out.put(month);
  } else {
    out.put(stem.substr(0, kShortName));
    out.put(", ");
    out.put(month.substr(0, kShortName));
  }
  out.put(" ");
  out.putNumber(date.day, 1);
  out.put(", ");
  // The longest text, a Wednesday in September with a five-digit year,
  // has 30 characters: it always fits.
  out.putNumber(date.year, 1);
  dateLength = static_cast<Integer>(out.written());
}

void TIMESTR(String timeText) {
  if (timeText.size() < kTimeTextLength) return;
  const DosTime time = platform().dosGetTime();
  if (!twoDigits(time)) return;
  TextWriter out(timeText);
  out.putNumber(time.hour, 2);
  out.put(":");
  out.putNumber(time.minute, 2);
  out.put(":");
  out.putNumber(time.second, 2);
  out.put(".");
  out.putNumber(time.hundredths, 2);
}

}  // namespace fieldbox
