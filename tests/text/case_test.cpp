#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "frame/vector_width.hpp"
#include "support/arity.hpp"
#include "support/machine_fixture.hpp"
#include "text/case_runs.hpp"

namespace fieldbox {
namespace {

using test::Variable;

class CaseTest : public test::MachineTest {};

// The conversion as the rules give it, one byte at a time; any other mode
// changes nothing.
char referenceConvert(char byte, int mode) {
  const auto c = static_cast<std::uint8_t>(byte);
  const bool capital = c >= 0x41 && c <= 0x5A;
  const bool small = c >= 0x61 && c <= 0x7A;
  // Both lines test the byte as it came in and the first match returns, so mode 2 swaps case: 0x41
  // becomes 0x61 here and is not turned back by the next line.
  if ((mode == 0 || mode == 2) && capital) return static_cast<char>(c + 0x20);
  if ((mode == 1 || mode == 2) && small) return static_cast<char>(c - 0x20);
  return byte;
}

// The caller must keep first + count within text.size(), as nothing is checked here. A count of 0
// changes nothing.
void referenceConvert(std::vector<char>& text, std::size_t first, std::size_t count, int mode) {
  for (std::size_t i = first; i < first + count; ++i) text[i] = referenceConvert(text[i], mode);
}

// A text between letters of both cases: the guards of a Variable are no
// letters, so a conversion that ran past either end would not show there.
class Fenced {
 public:
  explicit Fenced(const std::string& text) : buffer_(kFence + text + kFence) {}
  // Points into buffer_ rather than at a copy, so it must not outlive the object. For "abc" the
  // buffer has 7 bytes, and the span starts at offset 2 and covers 7 - 4 = 3.
  String span() { return {buffer_.data() + kFence.size(), buffer_.size() - 2 * kFence.size()}; }
  std::string text() const { return buffer_.substr(kFence.size(), buffer_.size() - 2 * kFence.size()); }
  bool fencesIntact() const { return buffer_.starts_with(kFence) && buffer_.ends_with(kFence); }

 private:
  // One small and one capital letter, so that modes 0, 1 and 2 would each alter a fence they ran
  // across: to "zz", "ZZ" and "Zz".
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
  // Modes other than 0, 1 and 2 must leave the text alone. The low byte of 256 is zero, so a
  // service that looked at that byte alone would take it for mode 0 and lower the capitals.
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
  // The empty span lies between the two fences. One byte too far would hit 'z', which modes 1 and
  // 2 change; one byte too early would hit 'Z', which modes 0 and 2 change.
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
  // Positions count from 1, so start 2 and count 3 take "bcd". A stretch that is partly outside is
  // refused whole: start -1 with count 3 would end at position 1, yet 'a' stays small. In the last
  // row start plus count is 65534, which a signed 16-bit sum could not hold and would turn
  // negative.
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
  // The counter is an int because a byte would wrap from 255 to 0 and the loop would not end.
  for (int c = 128; c < 256; ++c) {
    EXPECT_EQ(XUPCASEX(static_cast<std::uint8_t>(c)), c);
    EXPECT_EQ(XLOCASEX(static_cast<std::uint8_t>(c)), c);
  }
}

TEST_F(CaseTest, EveryByteInEveryMode) {
  std::vector<char> bytes(256);
  // Each value sits at the index equal to itself, so the place of a mismatch also tells which byte
  // went wrong.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i);
  for (int mode : {0, 1, 2, 3, -1, 256}) {
    std::vector<char> expected = bytes;
    referenceConvert(expected, 0, expected.size(), mode);
    std::vector<char> got = bytes;
    CASESTR(got, static_cast<Integer>(mode));
    EXPECT_EQ(got, expected) << "mode " << mode;
  }
  for (int c = 0; c < 256; ++c) {
    const auto byte = static_cast<std::uint8_t>(c);
    // The model returns a char, which is negative from 0x80 up where char is signed. The cast
    // brings 0xE9 back from -23 to 233 before the comparison.
    EXPECT_EQ(XUPCASEX(byte), static_cast<std::uint8_t>(referenceConvert(static_cast<char>(c), 1))) << c;
    EXPECT_EQ(XLOCASEX(byte), static_cast<std::uint8_t>(referenceConvert(static_cast<char>(c), 0))) << c;
  }
}

// The runs are converted many bytes a step, with the bytes before the first
// full step and after the last one done apart: every start within the
// widest step (64 bytes) and every length up to past the first steps, each
// byte value at every place, and nothing outside the run touched. The
// routines take the widest vectors this processor has; the conversion is
// also run at each narrower width it can run.
TEST_F(CaseTest, EveryAlignmentAndLength) {
  constexpr std::size_t kWidestStep = 64;
  constexpr std::size_t kLongest = 100;
  std::vector<char> block(4 * kWidestStep + kLongest);
  const auto misalignment = reinterpret_cast<std::uintptr_t>(block.data()) % kWidestStep;
  // Rounds up to a 64-byte boundary and leaves at least 64 bytes before it. The result is 64 to
  // 127, so base + span is at most 127 + 228 = 355, inside the 356 bytes of block.
  const std::size_t base = misalignment == 0 ? kWidestStep : kWidestStep + kWidestStep - misalignment;
  const std::size_t span = 2 * kWidestStep + kLongest;  // what CASERANGE is given, from base on
  std::vector<VectorWidth> widths;
  for (VectorWidth w : {VectorWidth::plain, VectorWidth::wide, VectorWidth::widest}) {
    if (vectorWidthAvailable(w)) widths.push_back(w);
  }
  for (std::size_t align = 0; align < kWidestStep; ++align) {
    for (std::size_t length = 0; length <= kLongest; ++length) {
      for (int mode = 0; mode < 3; ++mode) {
        std::vector<char> start(block.size());
        // As 73 is odd, 256 neighbouring places hold 256 different values. Align and length shift
        // the pattern: with align 1 and length 2, place 4 gets 292 + 31 + 2 = 325, which is cut to
        // 69, the letter 'E'.
        for (std::size_t i = 0; i < start.size(); ++i) start[i] = static_cast<char>(i * 73 + align * 31 + length);
        std::vector<char> expected = start;
        referenceConvert(expected, base + align, length, mode);
        const String run(block.data() + base + align, length);
        const auto caseMode = static_cast<Integer>(mode);

        // The run points into block, so the contents are copied back in at equal size. Moving or
        // swapping a vector in would leave the run pointing at other storage.
        block = start;
        CASESTR(run, caseMode);
        ASSERT_EQ(block, expected) << "CASESTR align " << align << " length " << length << " mode " << mode;

        block = start;
        // Start counts from 1, hence align + 1. The furthest stretch, align 63 and length 100,
        // ends 163 bytes into a span of 228, so none is refused for running past the end.
        CASERANGE(String(block.data() + base, span), static_cast<Integer>(align + 1), static_cast<Integer>(length),
                  caseMode);
        ASSERT_EQ(block, expected) << "CASERANGE align " << align << " length " << length << " mode " << mode;

        for (VectorWidth width : widths) {
          block = start;
          convertRunAt(width, run, static_cast<std::uint8_t>(mode));
          ASSERT_EQ(block, expected) << "width " << static_cast<int>(width) << " align " << align << " length "
                                     << length << " mode " << mode;
        }
      }
    }
  }
}

TEST_F(CaseTest, SixtyFourKilobytes) {
  std::mt19937 random(64);
  // A length of 65536 is one more than 16 bits can hold; a count cut to that size would be 0 and
  // leave the text unconverted.
  std::vector<char> text(64 * 1024);
  for (auto& c : text) c = static_cast<char>(random());
  for (int mode = 0; mode < 3; ++mode) {
    std::vector<char> whole = text;
    referenceConvert(whole, 0, whole.size(), mode);
    std::vector<char> got = text;
    CASESTR(got, static_cast<Integer>(mode));
    EXPECT_EQ(got, whole) << "CASESTR mode " << mode;
    for (VectorWidth width : {VectorWidth::plain, VectorWidth::wide, VectorWidth::widest}) {
      if (!vectorWidthAvailable(width)) continue;
      got = text;
      convertRunAt(width, got, static_cast<std::uint8_t>(mode));
      EXPECT_EQ(got, whole) << "width " << static_cast<int>(width) << " mode " << mode;
    }

    // The longest stretch, from well inside the text.
    std::vector<char> stretch = text;
    // Start 32767 is index 32766, and the last byte converted is index 65532, so three bytes after
    // the stretch must stay as they were.
    referenceConvert(stretch, 32766, 32767, mode);
    got = text;
    CASERANGE(got, Integer{32767}, Integer{32767}, static_cast<Integer>(mode));
    EXPECT_EQ(got, stretch) << "CASERANGE mode " << mode;
  }
}

// The cap in bytes, and what any other text leaves: the processor's own.
TEST(VectorWidthCap, NamesAWidthInBytes) {
  EXPECT_EQ(vectorWidthCap("16"), VectorWidth::plain);
  EXPECT_EQ(vectorWidthCap("32"), VectorWidth::wide);
  for (const char* other : {"64", "", "8", "128", "avx2", "16 "}) EXPECT_EQ(vectorWidthCap(other), VectorWidth::widest);
}

// The runs of these tests with the cap set (tests/CMakeLists.txt) take the
// narrower path through the routines themselves.
TEST(VectorWidthCap, IsInForceForTheRoutines) {
  const char* cap = std::getenv(kVectorWidthVariable);
  if (cap == nullptr) GTEST_SKIP() << "no cap set";
  const VectorWidth most = vectorWidthCap(cap);
  EXPECT_LE(static_cast<int>(vectorWidth()), static_cast<int>(most));
  EXPECT_EQ(vectorWidthAvailable(VectorWidth::wide),
            most != VectorWidth::plain && detectVectorWidth() != VectorWidth::plain);
}

}  // namespace
}  // namespace fieldbox
