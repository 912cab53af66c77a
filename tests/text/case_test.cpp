#include <gtest/gtest.h>

#include <string>

#include "support/arity.hpp"
#include "support/machine_fixture.hpp"

namespace fieldbox {
namespace {

using test::Variable;

class CaseTest : public test::MachineTest {};

// A text between letters of both cases: the guards of a Variable are no
// letters, so a conversion that ran past either end would not show there.
class Fenced {
 public:
  explicit Fenced(const std::string& text) : buffer_(kFence + text + kFence) {}
  String span() { return {buffer_.data() + kFence.size(), buffer_.size() - 2 * kFence.size()}; }
  std::string text() const { return buffer_.substr(kFence.size(), buffer_.size() - 2 * kFence.size()); }
  bool fencesIntact() const { return buffer_.starts_with(kFence) && buffer_.ends_with(kFence); }

 private:
  inline static const std::string kFence = "zZ";
  std::string buffer_;
};

TEST_F(CaseTest, TakeTheTableArguments) {
  EXPECT_ARITY(CASESTR);
  EXPECT_ARITY(CASERANGE);
}

struct CaseRow {
  const char* text;
  Integer mode;
  const char* result;
};

TEST_F(CaseTest, CasestrConvertsTheWholeTextByMode) {
  const CaseRow rows[] = {
      {"Hello, World 123", 2, "hELLO, wORLD 123"},
      {"Hello, World 123", 1, "HELLO, WORLD 123"},
      {"Hello, World 123", 0, "hello, world 123"},
      {"Hello, World 123", 3, "Hello, World 123"},
      {"Hello, World 123", -1, "Hello, World 123"},
      {"Hello, World 123", 256, "Hello, World 123"},
      // Just outside the letter ranges, and a code page letter.
      {"@[`{\xE9", 0, "@[`{\xE9"},
      {"@[`{\xE9", 1, "@[`{\xE9"},
      {"@[`{\xE9", 2, "@[`{\xE9"},
      {"AZaz", 2, "azAZ"},
  };
  for (const auto& row : rows) {
    Fenced text(row.text);
    CASESTR(text.span(), row.mode);
    EXPECT_EQ(text.text(), row.result) << row.text << " mode " << row.mode;
    EXPECT_TRUE(text.fencesIntact()) << row.text << " mode " << row.mode;
  }
}

TEST_F(CaseTest, AnEmptyStringIsNeverWritten) {
  for (Integer mode : {Integer{0}, Integer{1}, Integer{2}}) {
    Fenced text("");
    CASESTR(text.span(), mode);
    CASERANGE(text.span(), Integer{1}, Integer{1}, mode);
    CASERANGE(text.span(), Integer{0}, Integer{1}, mode);
    EXPECT_TRUE(text.fencesIntact()) << mode;
  }
}

struct RangeRow {
  Integer start;
  Integer count;
  Integer mode;
  const char* result;
};

TEST_F(CaseTest, CaserangeConvertsOnlyAStretchInsideTheText) {
  const RangeRow rows[] =
      {
          {6, 1, 1, "abcdeF"},  {1, 6, 1, "ABCDEF"},         {2, 3, 1, "aBCDef"},
          {6, 2, 1, "abcdef"},  // runs past the end: not cut short
          {0, 1, 1, "abcdef"},  {1, 0, 1, "abcdef"},         {-1, 3, 1, "abcdef"},
          {1, -1, 1, "abcdef"}, {1, 6, 3, "abcdef"},         {1, 6, -1, "abcdef"},
          {7, 1, 1, "abcdef"},  {32767, 32767, 1, "abcdef"},
      };
  for (const auto& row : rows) {
    Fenced text("abcdef");
    CASERANGE(text.span(), row.start, row.count, row.mode);
    EXPECT_EQ(text.text(), row.result) << row.start << "," << row.count << "," << row.mode;
    EXPECT_TRUE(text.fencesIntact()) << row.start << "," << row.count << "," << row.mode;
  }
}

TEST_F(CaseTest, CaserangeWithTheSameVariableForEveryInteger) {
  Variable text("abcdef");
  const Integer one = 1;  // start 1, count 1, mode 1
  CASERANGE(text.span(), one, one, one);
  EXPECT_EQ(text.text(), "Abcdef");
}

TEST_F(CaseTest, SingleCharacterServicesChangeOnlyLetters) {
  EXPECT_EQ(XUPCASEX('q'), 'Q');
  EXPECT_EQ(XUPCASEX('Q'), 'Q');
  EXPECT_EQ(XUPCASEX('5'), '5');
  EXPECT_EQ(XUPCASEX(0x7B), 0x7B);
  EXPECT_EQ(XLOCASEX('Q'), 'q');
  EXPECT_EQ(XLOCASEX('q'), 'q');
  EXPECT_EQ(XLOCASEX(0x40), 0x40);
  EXPECT_EQ(XLOCASEX(0x5B), 0x5B);
  for (int c = 128; c < 256; ++c) {
    EXPECT_EQ(XUPCASEX(static_cast<std::uint8_t>(c)), c);
    EXPECT_EQ(XLOCASEX(static_cast<std::uint8_t>(c)), c);
  }
}

}  // namespace
}  // namespace fieldbox
