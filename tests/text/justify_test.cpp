#include <gtest/gtest.h>

#include <string>

#include "support/arity.hpp"
#include "support/machine_fixture.hpp"

namespace fieldbox {
namespace {

using test::Variable;

class JustifyTest : public test::MachineTest {};

TEST_F(JustifyTest, TakeTheTableArguments) {
  EXPECT_ARITY(SETL);
  EXPECT_ARITY(SETR);
}

enum class Side { left, right };

struct JustifyRow {
  Side side;
  std::string source;
  std::size_t width;
  std::string result;
};

TEST_F(JustifyTest, FillTheWholeTarget) {
  const JustifyRow rows[] = {
      {Side::left, "  abc  ", 5, "abc  "},
      {Side::right, "  abc  ", 5, "  abc"},
      {Side::left, "  abcdef", 3, "abc"},
      {Side::right, "  abcdef", 3, "  a"},
      {Side::right, "  abc", 4, "  ab"},
      {Side::right, "abcdef", 3, "abc"},
      {Side::left, "   ", 4, "    "},
      {Side::right, "   ", 4, "    "},
      {Side::left, "", 4, "    "},
      {Side::right, "", 4, "    "},
      {Side::left, "\tab", 4, "\tab "},
      {Side::right, "\tab", 4, " \tab"},
      {Side::left, "abc", 3, "abc"},
      {Side::right, "abc", 3, "abc"},
      // Trailing spaces belong to SETL's text, leading ones to SETR's.
      {Side::left, " a b ", 6, "a b   "},
      {Side::right, " a b ", 6, "   a b"},
  };
  for (const auto& row : rows) {
    Variable source(row.source);
    Variable target(std::string(row.width, 'x'));
    if (row.side == Side::left) {
      SETL(source.view(), target.span());
    } else {
      SETR(source.view(), target.span());
    }
    EXPECT_EQ(target.text(), row.result) << (row.side == Side::left ? "SETL |" : "SETR |") << row.source << "|";
    EXPECT_TRUE(target.guardsIntact());
    EXPECT_EQ(source.text(), row.source);
  }
}

TEST_F(JustifyTest, AnEmptyTargetStaysEmpty) {
  Variable source("abc");
  Variable target("");
  SETL(source.view(), target.span());
  SETR(source.view(), target.span());
  EXPECT_TRUE(target.guardsIntact());
}

TEST_F(JustifyTest, TheSameStringAsBothArgumentsBecomesAllSpaces) {
  for (Side side : {Side::left, Side::right}) {
    Variable text("  abc  ");
    if (side == Side::left) {
      SETL(text.view(), text.span());
    } else {
      SETR(text.view(), text.span());
    }
    EXPECT_EQ(text.text(), "       ");
    EXPECT_TRUE(text.guardsIntact());
  }
}

// A source that overlaps its target is read after the target is blanked,
// and copied without smearing.
TEST_F(JustifyTest, AnOverlappingSourceIsReadAfterTheBlanking) {
  std::string buffer = "abcdefgh";
  // The source is the last three bytes of an eight-byte target: blanked
  // before it is read, so it holds only spaces.
  SETL(ConstString(buffer.data() + 5, 3), String(buffer.data(), 8));
  EXPECT_EQ(buffer, "        ");

  // Source the whole buffer, target its first half: the second half is
  // still text when read.
  buffer = "abcdefgh";
  SETR(ConstString(buffer.data(), 8), String(buffer.data(), 4));
  EXPECT_EQ(buffer, "    efgh");
  buffer = "abcdefgh";
  SETL(ConstString(buffer.data(), 8), String(buffer.data() + 4, 4));
  EXPECT_EQ(buffer, "abcdabcd");

  // Source the second half, target the whole: blank after the blanking.
  buffer = "  abcdxy";
  SETR(ConstString(buffer.data() + 4, 4), String(buffer.data(), 8));
  EXPECT_EQ(buffer, "        ");

  // Target two bytes on from its source: a forward byte-by-byte copy would
  // read back what it had just written and repeat "ab" across the field.
  buffer = "abcdefgh";
  SETL(ConstString(buffer.data(), 8), String(buffer.data() + 2, 6));
  EXPECT_EQ(buffer, "abab    ");
}

}  // namespace
}  // namespace fieldbox
