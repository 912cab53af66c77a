#include <gtest/gtest.h>

#include <string>

#include "support/arity.hpp"
#include "support/machine_fixture.hpp"

namespace fieldbox {
namespace {

using test::Variable;

class SpellNumberTest : public test::MachineTest {};

struct Spelled {
  std::string text;  // the whole string after the call
  Integer length;
};

Spelled spell(Integer number, Integer form, std::size_t capacity, char fill = '.') {
  Variable words(std::string(capacity, fill));
  Integer length = -99;
  SPELLNUMBER(number, words.span(), length, form);
  EXPECT_TRUE(words.guardsIntact()) << number;
  return {words.text(), length};
}

TEST_F(SpellNumberTest, TakesTheTableArguments) { EXPECT_ARITY(SPELLNUMBER); }

struct WordsRow {
  Integer number;
  Integer form;
  Integer length;
  const char* written;  // everything written into an 80-character string
};

TEST_F(SpellNumberTest, SpellsCardinalsAndOrdinals) {
  const WordsRow rows[] = {
      {0, 0, 4, "zero"},
      {0, 1, 0, ""},
      {12, 1, 7, "twelfth"},
      {20, 1, 9, "twentieth"},
      {21, 0, 10, "twenty-one"},
      {45, 1, 11, "forty-fifth"},
      // The trailing space of " hundred " and " thousand " is written but
      // not counted.
      {100, 0, 11, "one hundred "},
      {100, 1, 13, "one hundredth"},
      {101, 0, 19, "one hundred and one"},
      {1000, 1, 14, "one thousandth"},
      {1001, 0, 20, "one thousand and one"},
      {1100, 0, 24, "one thousand one hundred "},
      {1234, 0, 40, "one thousand two hundred and thirty-four"},
      {12000, 0, 15, "twelve thousand "},
      {-1, 0, 48, "sixty-five thousand five hundred and thirty-five"},
      {-1, 1, 49, "sixty-five thousand five hundred and thirty-fifth"},
      // The longest text there is.
      {23777, 1, 55, "twenty-three thousand seven hundred and seventy-seventh"},
      // Units and teens in both forms.
      {1, 1, 5, "first"},
      {2, 1, 6, "second"},
      {3, 1, 5, "third"},
      {4, 1, 6, "fourth"},
      {5, 1, 5, "fifth"},
      {8, 1, 6, "eighth"},
      {9, 1, 5, "ninth"},
      {9, 0, 4, "nine"},
      {10, 1, 5, "tenth"},
      {11, 1, 8, "eleventh"},
      {12, 0, 6, "twelve"},
      {13, 1, 10, "thirteenth"},
      {14, 0, 8, "fourteen"},
      {15, 0, 7, "fifteen"},
      {18, 0, 8, "eighteen"},
      {19, 1, 10, "nineteenth"},
      {30, 0, 6, "thirty"},
      {40, 0, 5, "forty"},
      {50, 1, 8, "fiftieth"},
      {62, 1, 12, "sixty-second"},
      {77, 0, 13, "seventy-seven"},
      {83, 1, 12, "eighty-third"},
      {90, 1, 9, "ninetieth"},
      {99, 1, 12, "ninety-ninth"},
      // Hundreds, thousands and the British "and".
      {200, 1, 13, "two hundredth"},
      {999, 0, 28, "nine hundred and ninety-nine"},
      {1010, 0, 20, "one thousand and ten"},
      {2000, 0, 12, "two thousand "},
      {10000, 0, 12, "ten thousand "},
      {10100, 0, 24, "ten thousand one hundred "},
      {10101, 1, 34, "ten thousand one hundred and first"},
      {20000, 1, 17, "twenty thousandth"},
      {30005, 1, 25, "thirty thousand and fifth"},
      {32767, 0, 49, "thirty-two thousand seven hundred and sixty-seven"},
      // Only the low byte of the form counts; a negative number reads as
      // itself plus 65536.
      {21, 256, 10, "twenty-one"},
      {21, -1, 12, "twenty-first"},
      {21, 0x0101, 12, "twenty-first"},
      {-32768, 0, 49, "thirty-two thousand seven hundred and sixty-eight"},
  };
  for (const auto& row : rows) {
    const std::string written = row.written;
    const Spelled s = spell(row.number, row.form, 80);
    EXPECT_EQ(s.length, row.length) << row.number << " form " << row.form;
    EXPECT_EQ(s.text.substr(0, written.size()), written) << row.number << " form " << row.form;
    EXPECT_EQ(s.text.substr(written.size()), std::string(80 - written.size(), '.')) << row.number;
  }
}

struct CutRow {
  Integer number;
  Integer form;
  std::size_t capacity;
  Integer length;
  const char* written;
};

TEST_F(SpellNumberTest, WritesWholePiecesOnly) {
  const CutRow rows[] = {
      {21, 0, 6, 10, "twen"},
      {1234, 0, 12, 40, "one"},
      {100, 1, 12, 13, "one hundred "},
      {100, 1, 0, 13, ""},
      {100, 1, 2, 13, ""},
      {45, 1, 9, 11, "forty-fif"},  // "th" is a piece of its own
      {13, 0, 7, 8, "thir"},
      {101, 0, 16, 19, "one hundred and "},
      {0, 0, 3, 4, ""},
      {0, 0, 0, 4, ""},
      {-1, 0, 0, 48, ""},
      // One hundred with room for its text but not its trailing space: the
      // whole counted text is written, so a length that fits always means
      // the text is complete.
      {100, 0, 11, 11, "one hundred"},
      {1100, 0, 24, 24, "one thousand one hundred"},
      {12000, 0, 15, 15, "twelve thousand"},
      {100, 0, 10, 11, "one"},
      {100, 0, 12, 11, "one hundred "},
  };
  for (const auto& row : rows) {
    const std::string written = row.written;
    const Spelled s = spell(row.number, row.form, row.capacity);
    EXPECT_EQ(s.length, row.length) << row.number << " into " << row.capacity;
    EXPECT_EQ(s.text.substr(0, written.size()), written) << row.number << " into " << row.capacity;
    EXPECT_EQ(s.text.substr(written.size()), std::string(row.capacity - written.size(), '.'))
        << row.number << " into " << row.capacity;
  }
}

// Every number in both forms and every capacity around its length: the
// length never depends on the capacity, what is written is always the start
// of the full text, and a length that fits comes with the whole text.
TEST_F(SpellNumberTest, AnyCapacityGivesAStartOfTheWholeText) {
  for (int n = 0; n < 65536; n += (n < 2100 ? 1 : 37)) {
    for (Integer form : {Integer{0}, Integer{1}}) {
      const auto number = static_cast<Integer>(static_cast<std::uint16_t>(n));
      const Spelled full = spell(number, form, 80);
      ASSERT_GE(full.length, 0);
      ASSERT_LE(full.length, 55);
      const auto length = static_cast<std::size_t>(full.length);
      for (std::size_t capacity : {std::size_t{0}, length / 2, length - (length > 0), length, length + 1}) {
        const Spelled cut = spell(number, form, capacity);
        ASSERT_EQ(cut.length, full.length) << n;
        // The ordinal "th" takes the place of a space that may already be
        // written: the text so far is the start of the whole, but for that.
        std::size_t end = cut.text.find_last_not_of('.') + 1;
        if (end != 0 && cut.text[end - 1] == ' ' && full.text[end - 1] == 't') --end;
        ASSERT_EQ(cut.text.substr(0, end), full.text.substr(0, end)) << n << " into " << capacity;
        if (length <= capacity) {
          ASSERT_EQ(cut.text.substr(0, length), full.text.substr(0, length)) << n << " into " << capacity;
        }
      }
    }
  }
}

TEST_F(SpellNumberTest, TheSameVariableForNumberAndLength) {
  Variable words(std::string(80, '.'));
  Integer both = 21;
  SPELLNUMBER(both, words.span(), both, Integer{0});
  EXPECT_EQ(both, 10);
  EXPECT_EQ(words.text().substr(0, 10), "twenty-one");
}

}  // namespace
}  // namespace fieldbox
