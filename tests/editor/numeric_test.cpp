// Numeric fields: the preparation of the text, typing in the K state, the
// "." key, and the layout around the decimal point with separators and
// "$" or "*" fill.
#include <gtest/gtest.h>

#include <string>

#include "editor/editor_fixture.hpp"
#include "support/screen_text.hpp"

namespace fieldbox::test {
namespace {

struct Row {
  const char* picture;
  const char* start;
  Keys script;
  const char* text;
  Integer resultCursor;  // 0: not checked
  Integer exitCode = 0;
};

class NumericTest : public EditorTest {
 protected:
  void check(const Row& row) {
    SCOPED_TRACE(std::string(row.picture) + " with '" + row.start + "'");
    pc.video().setCursorPosition(0, kRow, kColumn);
    Variable field(row.start);
    const EditResult r = edit(field, 0, compiled(row.picture), 0, row.script);
    EXPECT_EQ(field.text(), row.text);
    EXPECT_EQ(r.contentLength, static_cast<Integer>(field.text().size()));
    if (row.resultCursor != 0) {
      EXPECT_EQ(r.cursorPosition, row.resultCursor);
    }
    EXPECT_EQ(r.exitCode, row.exitCode);
    const auto width = static_cast<std::uint8_t>(field.text().size());
    EXPECT_EQ(screenRows(pc.video(), {kRow, kColumn, 1, width})[0], row.text);
    // The numeric class table stays in force after the edit.
    EXPECT_EQ(ACTIVET, 0xFF);
  }
};

TEST_F(NumericTest, PreparesTheNumberAroundThePoint) {
  const Row rows[] = {
      {"N ###.##", "      ", keys({kEnter}), "__0.00", 1},
      {"N ###.##", "12.5  ", keys({kEnter}), "_12.50", 1},
      {"N ###.##", "1.25  ", keys({kEnter}), "__1.25", 1},
      {"N ###.##", "123.45", keys({kEnter}), "123.45", 1},
      // The point is written over the fourth digit.
      {"N ###.##", "9999  ", keys({kEnter}), "999.00", 1},
      {"N ###.##", "-5    ", keys({kEnter}), "_-5.00", 1},
      {"N ###.##", "+007.1", keys({kEnter}), "__7.10", 1},
      // Shifted right, so the "+" stays to be skipped as no significant
      // character.
      {"N ###.##", "+7.1  ", keys({kEnter}), "__7.10", 1},
      {"N ###.##", " 7    ", keys({kEnter}), "__7.00", 1},
      // Shifted right by two, which pushes the 3 out.
      {"N ###.##", "1.2.3 ", keys({kEnter}), "__1.20", 1},
      // Shifted left: the leading characters go.
      {"N #.##", "12.345", keys({kEnter}), "2.3450", 1},
      {"N #,###.##", "1234.5  ", keys({kEnter}), "1,234.50", 1},
      {"N #,###.##", "12      ", keys({kEnter}), "___12.00", 1},
      {"N #,###.##", "234     ", keys({kEnter}), "__234.00", 1},
      {"N #,###.##", "123456  ", keys({kEnter}), "2,345.00", 1},
      // The sign is dropped for want of room.
      {"N #,###.##", "-1234   ", keys({kEnter}), "1,234.00", 1},
      {"N #,###.##", "0.5     ", keys({kEnter}), "____0.50", 1},
      {"N $###.##", "12     ", keys({kEnter}), "$_12.00", 1},
      // The digits take the "$" position.
      {"N $###.##", "1234   ", keys({kEnter}), "1234.00", 1},
      {"N $###.##", "$5.25  ", keys({kEnter}), "$__5.25", 1},
      {"N **,***.##", "12       ", keys({kEnter}), "****12.00", 1},
      {"N **,***.##", "12345    ", keys({kEnter}), "12,345.00", 1},
      {"N #####", "12   ", keys({kEnter}), "___12", 1},
      {"N ####.", "12.  ", keys({kEnter}), "__12.", 1},
      // Positions past the body are digit positions.
      {"N #.", "3.14  ", keys({kEnter}), "3.1400", 1},
  };
  for (const Row& row : rows) check(row);
}

TEST_F(NumericTest, TypesInTheKStateAndMovesBehindThePoint) {
  const Row rows[] = {
      {"N ###.##", "      ", keys({"12", kEnter}), "_12.00", 3},
      {"N ###.##", "      ", keys({"12.5", kEnter}), "_12.50", 6},
      {"N ###.##", "      ", keys({"1.2.3", kEnter}), "__1.30", 6},
      // After the third digit the cursor steps over the point.
      {"N ###.##", "      ", keys({"1234", kEnter}), "123.40", 6},
      {"N ###.##", "      ", keys({"-3", kEnter}), "_-3.00", 3},
      {"N ###.##", "      ", keys({"a", kEnter}), "__0.00", 1},
      // The "." keeps the K state: the 7 clears the decimals first.
      {"N ###.##", "_12.50", keys({".7", kEnter}), "_12.70", 6},
      {"N ###.##", "      ", keys({"12", kEsc}), "_12.00", 3, kExitEscape},
      {"N ###.##", "_12.50", keys({kCtrlHome, kEnter}), "__0.00", 1},
      {"N ###.##", "_12.50", keys({kEnd, kEnter}), "_12.50", 7},
      // The field is laid out again at the end, after Del left "12_.50".
      {"N ###.##", "_12.50", keys({kDel, kEnter}), "_12.50", 1},
      {"N ###.##", "99.99 ", keys({kRight, kIns, "1", kEnter}), "_19.99", 3},
      // No point: the "." key goes past the field, where typing is refused.
      {"N #####", "12   ", keys({".", "4", kEnter}), "___12", 6},
      {"N ####.", "12.  ", keys({".", "4", kEnter}), "__12.", 5},
      // "E" positions keep their letter when the integer part is blanked.
      {"N E##.#", "     ", keys({kEnter}), "E_0.0", 1},
  };
  for (const Row& row : rows) check(row);
  EXPECT_EQ(pc.keyboard().flags() & kKeyFlagInsert, kKeyFlagInsert);
}

TEST_F(NumericTest, ShowOnlyReturnsTheLaidOutNumber) {
  Variable field("12.5  ");
  Integer length = 0, cursor = 0, attribute = 0x1F, flags = kShowOnly;
  const std::string fieldTemplate = compiled("N ###.##");
  GETSTRD(field.span(), length, ConstString(fieldTemplate.data(), fieldTemplate.size()), cursor, attribute, flags);
  EXPECT_EQ(field.text(), "_12.50");
  EXPECT_EQ(length, 6);
  EXPECT_EQ(flags, 0);
  EXPECT_EQ(host.keyboardPolls(), 0U);
}

TEST_F(NumericTest, LeavesNoRoomBeforeAPointOnTheFirstPosition) {
  // A point on position 0 has no integer positions: the number's digits
  // are dropped instead of being written before the field.
  const Row rows[] = {
      {"N .##", "5.25", keys({kEnter}), ".250", 2},
      {"N .##", "    ", keys({"7", kEnter}), ".700", 3},
      {"N .", "3", keys({"4", kEnter}), ".", 2},
  };
  for (const Row& row : rows) check(row);
}

}  // namespace
}  // namespace fieldbox::test
