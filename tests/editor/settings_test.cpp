/*
 * Checks CNFGSD, which sets the field editor's cursor shapes, fill character, Tab width and
 * brackets, and writes the values back into its arguments. Most tests pass arguments through
 * configure, which returns what came back, and then compare the shared fieldEditorSettings, so
 * both the echo and the stored state are covered. Settings persist from call to call until
 * reloadLibrary, and the tests count on the values at load being in force when they start.
 */
#include <gtest/gtest.h>

#include <string>

#include "fieldbox/c/editor.h"
#include "fieldbox/fieldbox.hpp"
#include "support/arity.hpp"
#include "support/machine_fixture.hpp"

namespace fieldbox::test {
namespace {

class SettingsTest : public MachineTest {
 protected:
  // Kept in CNFGSD's own argument order, so a braced list such as {0, 0, 0, -1} reads like the
  // call.
  struct Arguments {
    Integer overwriteCursor;
    Integer insertCursor;
    Integer fillChar;
    Integer tabSpaces;
  };
  // The arguments come in by value because CNFGSD writes into them; the changed copy is returned
  // and the caller's list stays as it was.
  static Arguments configure(Arguments a, const std::string& brackets = "") {
    CNFGSD(a.overwriteCursor, a.insertCursor, a.fillChar, a.tabSpaces, ConstString(brackets.data(), brackets.size()));
    return a;
  }
  // The insert shape comes before the overwrite shape here, the reverse of Arguments. Both have
  // the same type, so a swap would compile unnoticed.
  static void expectSettings(std::uint8_t fill, std::uint16_t insert, std::uint16_t overwrite, std::uint16_t tab,
                             char left, char right) {
    const FieldEditorSettings& s = fieldEditorSettings;
    EXPECT_EQ(s.fillChar, fill);
    EXPECT_EQ(s.insertCursor, insert);
    EXPECT_EQ(s.overwriteCursor, overwrite);
    EXPECT_EQ(s.tabSpaces, tab);
    EXPECT_EQ(s.leftBracket, static_cast<std::uint8_t>(left));
    EXPECT_EQ(s.rightBracket, static_cast<std::uint8_t>(right));
  }
};

TEST_F(SettingsTest, TakesItsArguments) { EXPECT_ARITY(CNFGSD); }

TEST_F(SettingsTest, ReportsTheValuesAtLoadWhenAskedForNoChange) {
  // A 0 leaves a cursor shape or the fill character alone and reports the current one, but the
  // last 0 really sets the Tab width.
  const Arguments a = configure({0, 0, 0, 0});
  EXPECT_EQ(a.overwriteCursor, 0x000D);
  EXPECT_EQ(a.insertCursor, 0x0B0D);
  EXPECT_EQ(a.fillChar, 0x5F);
  // 0 is a Tab width, not "no change".
  EXPECT_EQ(a.tabSpaces, 0);
  expectSettings('_', 0x0B0D, 0x000D, 0, '[', ']');

  // The call above changed the Tab width to 0, so the width at load can only be seen after a
  // reload. The -1 is out of range and therefore just asks for it.
  reloadLibrary();
  const Arguments b = configure({0, 0, 0, -1});
  EXPECT_EQ(b.tabSpaces, 1);
  expectSettings('_', 0x0B0D, 0x000D, 1, '[', ']');
}

TEST_F(SettingsTest, SetsEverySettingAndEchoesIt) {
  const Arguments a = configure({0x0007, 0x0607, 32, 3}, "<>");
  EXPECT_EQ(a.overwriteCursor, 0x0007);
  EXPECT_EQ(a.insertCursor, 0x0607);
  EXPECT_EQ(a.fillChar, 32);
  EXPECT_EQ(a.tabSpaces, 3);
  expectSettings(' ', 0x0607, 0x0007, 3, '<', '>');
  // Later calls keep them.
  const Arguments b = configure({0, 0, 0, -1});
  EXPECT_EQ(b.overwriteCursor, 0x0007);
  EXPECT_EQ(b.insertCursor, 0x0607);
  EXPECT_EQ(b.fillChar, 32);
  EXPECT_EQ(b.tabSpaces, 3);
  // A negative shape is a shape like any other.
  EXPECT_EQ(configure({-1, 0, 0, -1}).overwriteCursor, -1);
  // The setting is unsigned, so -1 is stored as 0xFFFF while the argument still reads -1.
  EXPECT_EQ(fieldEditorSettings.overwriteCursor, 0xFFFF);
}

TEST_F(SettingsTest, TakesTheFillCharactersLowByteOnly) {
  struct Fill {
    Integer in;
    std::uint8_t setting;
    Integer out;
  };
  // The rows run in order and build on each other: 256 stores the byte 0, which the next row then
  // reads back. The test for "no change" looks at the whole argument, and a nonzero argument comes
  // back whole, high byte included.
  const Fill cases[] = {
      {0x1241, 'A', 0x1241},
      {256, 0x00, 256},
      {0, 0x00, 0},  // keeps the byte 0 just set
      {static_cast<Integer>(0xFF2A), '*', static_cast<Integer>(0xFF2A)},
      {0x7F00, 0x00, 0x7F00},  // not 0, so its low byte 0 is set
  };
  for (const Fill& c : cases) {
    const Arguments a = configure({0, 0, c.in, -1});
    EXPECT_EQ(fieldEditorSettings.fillChar, c.setting) << c.in;
    EXPECT_EQ(a.fillChar, c.out) << c.in;
  }
}

TEST_F(SettingsTest, RefusesTabWidthsOutside0To10) {
  // A width of 4 differs from the 1 at load, so a refused value must show the current width, not a
  // default. 261 has the low byte 5, which would pass if only that byte were checked.
  configure({0, 0, 0, 4});
  for (const Integer refused : std::initializer_list<Integer>{11, 255, 261, -1, -32768, 32767}) {
    EXPECT_EQ(configure({0, 0, 0, refused}).tabSpaces, 4) << refused;
    EXPECT_EQ(fieldEditorSettings.tabSpaces, 4) << refused;
  }
  EXPECT_EQ(configure({0, 0, 0, 10}).tabSpaces, 10);
  EXPECT_EQ(configure({0, 0, 0, 0}).tabSpaces, 0);
  EXPECT_EQ(fieldEditorSettings.tabSpaces, 0);
}

TEST_F(SettingsTest, TakesBracketsFromTheStringsFirstTwoCharacters) {
  configure({0, 0, 0, -1}, "(){}");
  expectSettings('_', 0x0B0D, 0x000D, 1, '(', ')');
  configure({0, 0, 0, -1}, "");
  expectSettings('_', 0x0B0D, 0x000D, 1, '(', ')');
  // One character stands on both sides of the field.
  configure({0, 0, 0, -1}, "|");
  expectSettings('_', 0x0B0D, 0x000D, 1, '|', '|');
  // Two zero bytes with a length of 2 are real brackets: the length decides, not a terminator,
  // unlike the empty string above, which keeps the old pair.
  std::string withZero(2, '\0');
  configure({0, 0, 0, -1}, withZero);
  expectSettings('_', 0x0B0D, 0x000D, 1, '\0', '\0');
}

TEST_F(SettingsTest, HandlesAVariablePassedTwice) {
  // The insert shape is handled first; the overwrite argument then reads
  // what was written back into the same variable.
  Integer shared = 0x0102;
  Integer fill = 0;
  Integer tab = -1;
  CNFGSD(shared, shared, fill, tab, {});
  EXPECT_EQ(fieldEditorSettings.insertCursor, 0x0102);
  EXPECT_EQ(fieldEditorSettings.overwriteCursor, 0x0102);
  EXPECT_EQ(shared, 0x0102);
  Integer same = 7;
  CNFGSD(shared, shared, same, same, {});
  // The fill character becomes 7; its echo (7) is then a valid Tab width.
  EXPECT_EQ(fieldEditorSettings.fillChar, 7);
  EXPECT_EQ(fieldEditorSettings.tabSpaces, 7);
  EXPECT_EQ(same, 7);
}

TEST_F(SettingsTest, ComesBackToTheValuesAtLoad) {
  // Every setting gets a value other than the one at load, so a setting the reload missed would
  // show.
  configure({0x0007, 0x0607, 'A', 5}, "<>");
  reloadLibrary();
  expectSettings('_', 0x0B0D, 0x000D, 1, '[', ']');
}

TEST_F(SettingsTest, JoinsTheCBinding) {
  int16_t overwrite = 0x0007;
  int16_t insert = 0;
  int16_t fill = 0x1241;
  int16_t tab = 11;
  std::string brackets = "<>";
  fieldbox_string b{2, brackets.data()};
  ::CNFGSD(&overwrite, &insert, &fill, &tab, &b);
  EXPECT_EQ(overwrite, 0x0007);
  EXPECT_EQ(insert, 0x0B0D);
  EXPECT_EQ(fill, 0x1241);
  EXPECT_EQ(tab, 1);
  expectSettings('A', 0x0B0D, 0x0007, 1, '<', '>');
  // The variables still hold what the first call wrote back, so this call sets the same values
  // again. Length 0 with a null pointer leaves the brackets as they were.
  fieldbox_string none{0, nullptr};
  ::CNFGSD(&overwrite, &insert, &fill, &tab, &none);
  expectSettings('A', 0x0B0D, 0x0007, 1, '<', '>');
}

}  // namespace
}  // namespace fieldbox::test
