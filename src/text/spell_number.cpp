// Numbers from 0 to 65535 in English words, cardinal or ordinal, with the
// British "and" before the last two digits.
//
// The text is built from pieces. A running total counts every piece,
// whether or not it fitted, so the caller learns the length of the whole
// text; a piece is written only when the total still fits, so the string
// holds whole pieces only.
#include <array>
#include <string_view>

#include "fieldbox/text.hpp"

namespace fieldbox {

namespace {

// --- the vocabulary --------------------------------------------------------

enum class Form : std::uint8_t { cardinal, ordinal };

// Indexed by digit; the ordinal stems take a separate "th" from 4 on.
constexpr std::array<std::string_view, 10> kUnits = {"",     "one", "two",   "three", "four",
                                                     "five", "six", "seven", "eight", "nine"};
constexpr std::array<std::string_view, 10> kOrdinalUnitStems = {"",    "first", "second", "third", "four",
                                                                "fif", "six",   "seven",  "eigh",  "nin"};
constexpr std::uint8_t kFirstOrdinalWithTh = 4;

// 10 to 19 by units digit; "teen" follows from 3 on.
constexpr std::array<std::string_view, 10> kTeenStems = {"ten", "eleven", "twelve", "thir", "four",
                                                         "fif", "six",    "seven",  "eigh", "nine"};
constexpr std::string_view kOrdinalTwelveStem = "twelf";
constexpr std::uint8_t kFirstTeenWithTeen = 3;

// 20 to 90 by tens digit.
constexpr std::array<std::string_view, 10> kTensStems = {"",    "",    "twen",  "thir", "for",
                                                         "fif", "six", "seven", "eigh", "nine"};

constexpr std::string_view kThousand = " thousand ";
constexpr std::string_view kHundred = " hundred ";
constexpr std::string_view kAnd = "and ";
constexpr std::string_view kTy = "ty";
constexpr std::string_view kTyHyphen = "ty-";
constexpr std::string_view kTieth = "tieth";
constexpr std::string_view kTeen = "teen";
constexpr std::string_view kTh = "th";
constexpr std::string_view kZero = "zero";

// --- building the text -------------------------------------------------------

class Words {
 public:
  explicit Words(String text) : text_(text) {}

  void append(std::string_view piece) {
    last_ = piece;
    total_ += piece.size();
    lastWritten_ = total_ <= text_.size();
    if (!lastWritten_) return;
    for (char c : piece) text_[position_++] = c;
  }

  // The last piece ends in a space that is not counted. When the piece was
  // left out only for that space, the text without it still fits: write
  // it, so a reported length that fits always comes with the whole text.
  void uncountTrailingSpace() {
    --total_;
    if (lastWritten_ || total_ > text_.size()) return;
    for (char c : last_.substr(0, last_.size() - 1)) text_[position_++] = c;
  }

  // The ordinal ending replaces the trailing space of " hundred " or
  // " thousand ": one hundredth. If that piece did not fit, nothing later
  // will either, so there is nothing to step back over.
  void replaceTrailingSpace(std::string_view piece) {
    if (lastWritten_) --position_;
    --total_;
    append(piece);
  }

  std::size_t total() const { return total_; }

 private:
  String text_;
  std::size_t position_ = 0;
  std::size_t total_ = 0;
  std::string_view last_;
  bool lastWritten_ = true;
};

void appendUnits(Words& words, std::uint8_t digit, Form form) {
  if (form == Form::cardinal) {
    words.append(kUnits[digit]);
    return;
  }
  words.append(kOrdinalUnitStems[digit]);
  if (digit >= kFirstOrdinalWithTh) words.append(kTh);
}

// Tens and units, not both 0.
void appendGroup(Words& words, std::uint8_t tens, std::uint8_t units, Form form) {
  if (tens == 0) {
    appendUnits(words, units, form);
  } else if (tens == 1) {
    words.append(form == Form::ordinal && units == 2 ? kOrdinalTwelveStem : kTeenStems[units]);
    if (units >= kFirstTeenWithTeen) words.append(kTeen);
    if (form == Form::ordinal) words.append(kTh);
  } else {
    words.append(kTensStems[tens]);
    if (units == 0) {
      words.append(form == Form::cardinal ? kTy : kTieth);
    } else {
      words.append(kTyHyphen);
      appendUnits(words, units, form);
    }
  }
}

std::uint8_t digit(std::uint16_t value, std::uint16_t place) { return static_cast<std::uint8_t>(value / place % 10); }

}  // namespace

void SPELLNUMBER(const Integer& number, String numberWords, Integer& wordsLength, const Integer& ordinalForm) {
  const auto value = static_cast<std::uint16_t>(number);
  const Form form = static_cast<std::uint8_t>(ordinalForm) == 0 ? Form::cardinal : Form::ordinal;
  const std::uint8_t tenThousands = digit(value, 10000);
  const std::uint8_t thousands = digit(value, 1000);
  const std::uint8_t hundreds = digit(value, 100);
  const std::uint8_t tens = digit(value, 10);
  const std::uint8_t units = digit(value, 1);
  const bool lastTwo = tens != 0 || units != 0;

  Words words(numberWords);
  if (tenThousands != 0 || thousands != 0) {
    appendGroup(words, tenThousands, thousands, Form::cardinal);
    words.append(kThousand);
    if (hundreds == 0 && lastTwo) words.append(kAnd);
  }
  if (hundreds != 0) {
    words.append(kUnits[hundreds]);
    words.append(kHundred);
    if (lastTwo) words.append(kAnd);
  }
  if (lastTwo) {
    appendGroup(words, tens, units, form);
  } else if (form == Form::cardinal) {
    if (value == 0) words.append(kZero);
    if (value > 99) words.uncountTrailingSpace();
  } else if (value > 99) {
    words.replaceTrailingSpace(kTh);
  }
  // At most 55 characters (twenty-three thousand seven hundred and
  // seventy-seventh): the total always fits an Integer.
  wordsLength = static_cast<Integer>(words.total());
}

}  // namespace fieldbox
