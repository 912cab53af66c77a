/*
 * These tests check how a template is read, one position at a time. A lookup turns a position into
 * a template character, the character is either a class or a literal, and a class then judges and
 * converts what is typed. ACTIVET is global state that picks the general or the numeric table at
 * each call, so each test sets it before the calls that depend on it or relies on it being 0 at
 * the start. Lookups take the body without the leading options byte, whereas PICTURELEN takes the
 * whole template.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "fieldbox/fieldbox.hpp"
#include "picture/picture_test_support.hpp"
#include "support/machine_fixture.hpp"

namespace fieldbox::test {
namespace {

// Zero selects the general table and any other value the numeric one, so 0xFF is just one of many
// numeric settings.
constexpr std::uint8_t kGeneral = 0;
constexpr std::uint8_t kNumeric = 0xFF;

class TemplateTest : public MachineTest {};

TEST_F(TemplateTest, GivesTheTelephoneTemplatesPositionsInBothModes) {
  // The first byte holds the options and is dropped here. The rest unpacks to 14 positions: '(' at
  // 0, a run of three '9' at 1 to 3, ')' at 4, a space at 5, three more '9' at 6 to 8, '-' at 9
  // and four '9' at 10 to 13.
  const ConstString body = view(kTelephone).subspan(1);
  struct Expected {
    std::size_t position;
    std::uint8_t general;
    std::uint8_t numeric;
    bool inputGeneral;
    bool inputNumeric;
  };
  // Position 14 is the first one past the body, where the answer is the table's default class: 'X'
  // in general mode and '9' in numeric mode. Such positions still count as input.
  const Expected cases[] = {
      {0, '(', '(', false, false},
      {1, '9', '9', true, true},
      {3, '9', '9', true, true},
      {4, ')', ')', false, false},
      {5, ' ', ' ', false, false},
      {9, '-', '-', false, false},
      {13, '9', '9', true, true},
      {14, 'X', '9', true, true},
      {254, 'X', '9', true, true},
      // Positions are not folded into 8 bits: 256 is past the body, not 0.
      {256, 'X', '9', true, true},
      {257, 'X', '9', true, true},
  };
  for (const Expected& c : cases) {
    ACTIVET = kGeneral;
    EXPECT_EQ(GETMASKC(body, c.position), c.general) << c.position;
    EXPECT_EQ(testPosition(body, c.position).input, c.inputGeneral) << c.position;
    ACTIVET = kNumeric;
    EXPECT_EQ(GETMASKC(body, c.position), c.numeric) << c.position;
    EXPECT_EQ(testPosition(body, c.position).input, c.inputNumeric) << c.position;
  }
  // ACTIVET picks the table at every call: any value but 0 is numeric.
  ACTIVET = 1;
  // Position 14 is used because it is past the end, where the two tables give different answers; a
  // '9' inside the body would read the same in both.
  EXPECT_EQ(GETMASKC(body, 14), '9');
}

TEST_F(TemplateTest, AnEmptyBodyHasOnlyDefaultPositions) {
  // ACTIVET is not set yet, so the 'X' depends on the test starting in general mode.
  EXPECT_EQ(GETMASKC({}, 0), 'X');
  EXPECT_TRUE(testPosition({}, 7).input);
  ACTIVET = kNumeric;
  EXPECT_EQ(GETMASKC({}, 0), '9');
  EXPECT_EQ(templateOptions({}), 0);
  EXPECT_TRUE(templateBody({}).empty());
  // A template of one byte is all options: the byte is returned as such and nothing is left for
  // the body.
  const std::string lone = bytes({0x03});
  EXPECT_EQ(templateOptions(view(lone)), 0x03);
  EXPECT_TRUE(templateBody(view(lone)).empty());
}

TEST_F(TemplateTest, ListsTheClassCodesOfEachTable) {
  const std::string_view generalCodes = "9#EABNXUL";
  const std::string_view numericCodes = "9$*#E";
  // All 256 values are tried, so a code that belongs to one table only, such as 'A' or '$', is
  // also shown to be absent from the other. Zero is expected to be no class, since a view of a
  // literal leaves out its terminator.
  for (int c = 0; c < 256; ++c) {
    const auto templateChar = static_cast<std::uint8_t>(c);
    ACTIVET = kGeneral;
    EXPECT_EQ(CHKTEMP(templateChar), generalCodes.find(static_cast<char>(c)) != std::string_view::npos) << c;
    ACTIVET = kNumeric;
    EXPECT_EQ(CHKTEMP(templateChar), numericCodes.find(static_cast<char>(c)) != std::string_view::npos) << c;
  }
}

// The rule of a class: what it accepts, and what it makes of any character
// (refused ones included) before the test.
struct ClassRule {
  char code;
  std::string_view accepts;
  char conversion;  // 'U' to a capital, 'L' to a small letter, 0 none
};

constexpr std::string_view kDigits = "0123456789";
constexpr std::string_view kSignedDigits = "0123456789+-";
constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr std::string_view kCapitals = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kSmalls = "abcdefghijklmnopqrstuvwxyz";

// Only the 26 unaccented letters change, by 0x20: 'q' (0x71) becomes 'Q' (0x51) under 'U'. Other
// characters, and any character under conversion 0, come back as they are.
std::uint8_t converted(std::uint8_t c, char conversion) {
  if (conversion == 'U' && c >= 'a' && c <= 'z') return static_cast<std::uint8_t>(c - 0x20);
  if (conversion == 'L' && c >= 'A' && c <= 'Z') return static_cast<std::uint8_t>(c + 0x20);
  return c;
}

// Works out the expected answer independently and compares it with TESTCHAR for every class and
// every byte. The conversion comes first and acceptance is judged on its result, so 'y' passes
// class 'B' as 'Y', while 'g' under 'E' is refused but still comes back as 'G'.
void expectRules(std::uint8_t table, std::initializer_list<ClassRule> rules, std::string_view literals) {
  ACTIVET = table;
  for (const ClassRule& rule : rules) {
    for (int c = 0; c < 256; ++c) {
      const auto typed = static_cast<std::uint8_t>(c);
      const std::uint8_t stored = converted(typed, rule.conversion);
      const bool accepted = c < 0x80 && rule.accepts.find(static_cast<char>(stored)) != std::string_view::npos;
      const ClassTest t = TESTCHAR(static_cast<std::uint8_t>(rule.code), typed);
      EXPECT_EQ(t.accepted, accepted) << "class " << rule.code << " typed " << c;
      EXPECT_EQ(t.character, stored) << "class " << rule.code << " typed " << c;
    }
  }
  // A literal accepts nothing, not even its own character, and hands the typed byte back
  // unconverted.
  for (char literal : literals) {
    for (int c = 0; c < 256; ++c) {
      const ClassTest t = TESTCHAR(static_cast<std::uint8_t>(literal), static_cast<std::uint8_t>(c));
      EXPECT_FALSE(t.accepted) << "literal " << literal << " typed " << c;
      EXPECT_EQ(t.character, c) << "literal " << literal << " typed " << c;
    }
  }
}

TEST_F(TemplateTest, AppliesEveryGeneralClassToEveryCharacter) {
  std::string printable;
  // Builds the 95 characters from space (0x20) to tilde (0x7E), which is what class 'X' takes;
  // 0x7F lies just outside.
  for (char c = ' '; c <= '~'; ++c) printable += c;
  expectRules(kGeneral,
              {
                  {'9', kDigits, 0},
                  {'#', kSignedDigits, 0},
                  {'E', "0123456789+-ED", 'U'},
                  {'A', kLetters, 0},
                  {'B', "YN", 'U'},
                  {'N', std::string_view("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"), 0},
                  {'X', printable, 0},
                  {'U', kCapitals, 'U'},
                  {'L', kSmalls, 'L'},
              },
              "$*.,-()x");
}

TEST_F(TemplateTest, AppliesEveryNumericClassToEveryCharacter) {
  // The letter classes of the general table are listed among the literals here, so 'A' refuses 'a'
  // in this mode. In turn '$' and '*', literals in the general table, are classes that take digits
  // and signs.
  expectRules(kNumeric,
              {
                  {'9', kDigits, 0},
                  {'$', kSignedDigits, 0},
                  {'*', kSignedDigits, 0},
                  {'#', kSignedDigits, 0},
                  {'E', "0123456789+-ED", 'U'},
              },
              "ABNXUL.,");
}

TEST_F(TemplateTest, KeepsTheDocumentedClassExamples) {
  struct Example {
    std::uint8_t table;
    char code;
    char typed;
    bool accepted;
    char stored;
  };
  const Example cases[] = {
      {kGeneral, 'U', 'q', true, 'Q'},  {kGeneral, 'L', 'Q', true, 'q'},  {kGeneral, 'B', 'y', true, 'Y'},
      {kGeneral, 'B', 'a', false, 'A'}, {kGeneral, 'E', 'e', true, 'E'},  {kGeneral, 'E', 'd', true, 'D'},
      {kGeneral, 'X', ' ', true, ' '},  {kGeneral, 'X', '~', true, '~'},  {kGeneral, 'X', 0x7F, false, 0x7F},
      {kGeneral, '#', '+', true, '+'},  {kGeneral, '#', '.', false, '.'}, {kGeneral, '$', '5', false, '5'},
      {kNumeric, '$', '5', true, '5'},  {kNumeric, '*', '-', true, '-'},  {kNumeric, 'A', 'a', false, 'a'},
      {kNumeric, 'X', 'a', false, 'a'},
  };
  for (const Example& e : cases) {
    ACTIVET = e.table;
    const ClassTest t = TESTCHAR(static_cast<std::uint8_t>(e.code), static_cast<std::uint8_t>(e.typed));
    EXPECT_EQ(t.accepted, e.accepted) << e.code << " " << e.typed;
    EXPECT_EQ(t.character, static_cast<std::uint8_t>(e.stored)) << e.code << " " << e.typed;
  }
  ACTIVET = kGeneral;
  EXPECT_FALSE(TESTCHAR('X', 0xE9).accepted);
  EXPECT_FALSE(CHKTEMP('$'));
}

TEST_F(TemplateTest, ReadsCutShortAndEmptyRunItemsSafely) {
  // Hand-made bodies: a run item of count 0 stands for nothing, and one
  // that the end cuts short ends the body.
  const std::string zeroRun = bytes({0x1B, 0x00, 0x41, 0x42});
  // A run item is 0x1B, a count and a character. The count of 0 makes the 'A' vanish, so 'B' moves
  // to position 0 and position 1 is already past the end.
  EXPECT_EQ(GETMASKC(view(zeroRun), 0), 'B');
  EXPECT_EQ(GETMASKC(view(zeroRun), 1), 'X');
  // The run promises five characters but the body stops before naming which, so only the '9' at
  // position 0 remains.
  const std::string cut = bytes({0x39, 0x1B, 0x05});
  EXPECT_EQ(GETMASKC(view(cut), 0), '9');
  EXPECT_EQ(GETMASKC(view(cut), 1), 'X');
}

// The walker gives, position by position, what GETMASKC gives, over bodies
// of random bytes in which 0x1B is common.
TEST_F(TemplateTest, WalksABodyAsGetmaskcReadsIt) {
  // The fixed seed gives the same bodies on every run, so a failure can be repeated.
  std::mt19937 random(20240604);
  const char alphabet[] = {0x1B, 0x1B, 0x00, 0x03, 0x01, '9', 'X', '-', static_cast<char>(0xFF)};
  for (int round = 0; round < 500; ++round) {
    std::string body(random() % 24, ' ');
    for (char& c : body) c = alphabet[random() % sizeof alphabet];
    ACTIVET = round % 2 == 0 ? kGeneral : kNumeric;
    // PICTURELEN expects an options byte in front, so a zero byte is added for it alone; the
    // walker and GETMASKC get the bare body.
    std::string withOptions = '\0' + body;
    Integer count = 0;
    PICTURELEN(view(withOptions), count);
    TemplateWalker walker(view(body));
    // Three extra positions check that the walker keeps giving the default class after its end.
    for (std::size_t p = 0; p < static_cast<std::size_t>(count) + 3; ++p) {
      // atEnd must be asked before next, because next moves the walker on to position p + 1.
      EXPECT_EQ(walker.atEnd(), p >= static_cast<std::size_t>(count)) << ::testing::PrintToString(body) << " " << p;
      EXPECT_EQ(walker.next(), GETMASKC(view(body), p)) << ::testing::PrintToString(body) << " " << p;
    }
  }
}

}  // namespace
}  // namespace fieldbox::test
