// LOCATE, PRINT and CLS in both bindings: where the cursor goes, the cells
// written and their attributes, and the screen cleared.
#include <gtest/gtest.h>

#include <string>

#include "fieldbox/basic.hpp"
#include "fieldbox/c/basic.h"
#include "support/machine_fixture.hpp"
#include "support/screen_text.hpp"

namespace fieldbox::test {
namespace {

class BasicStatementsTest : public MachineTest {};

TEST_F(BasicStatementsTest, LocatePlacesTheCursorWhereTheRoutinesDraw) {
  // Rows and columns count from 1 here but from 0 in the machine's cursor, so (5, 10) is read back
  // as (4, 9) and the last cell (25, 80) as (24, 79).
  basic::locate(5, 10);
  EXPECT_EQ(pc.videoGetCursorPositionAndShape(0).row, 4);
  EXPECT_EQ(pc.videoGetCursorPositionAndShape(0).column, 9);
  fieldbox_locate(25, 80);
  EXPECT_EQ(pc.videoGetCursorPositionAndShape(0).row, 24);
  EXPECT_EQ(pc.videoGetCursorPositionAndShape(0).column, 79);
}

TEST_F(BasicStatementsTest, PrintWritesCellsAndLeavesTheCursor) {
  basic::locate(1, 1);
  // Columns 78 to 80 take "ABC", and "DE" lands in the first two cells of row 4.
  basic::print(3, 78, "ABCDE", 0x1E);  // runs on at the next row's start
  fieldbox_print(10, 2, "c side", 0x4F);
  // A null text must leave its row blank; rows[8] below is that row, because the area starts at
  // row index 2.
  fieldbox_print(11, 2, nullptr, 0x4F);
  const auto rows = screenRows(pc.video(), {2, 0, 9, 0});
  EXPECT_EQ(rows[0].substr(77), "ABC");
  EXPECT_EQ(rows[1].substr(0, 2), "DE");
  EXPECT_EQ(rows[7].substr(1, 6), "c side");
  EXPECT_EQ(rows[8], std::string(80, ' '));
  // Each cell gives two hex digits, so three cells in attribute 0x1E read "1E1E1E".
  EXPECT_EQ(attributeRows(pc.video(), {2, 77, 1, 3})[0], "1E1E1E");
  EXPECT_EQ(attributeRows(pc.video(), {9, 1, 1, 2})[0], "4F4F");
  EXPECT_EQ(pc.videoGetCursorPositionAndShape(0).row, 0);
}

TEST_F(BasicStatementsTest, ClsBlanksTheScreenInTheAttributeAndHomesTheCursor) {
  // Text and a cursor away from home are set up first, so that both the clearing and the homing
  // have something to undo.
  basic::print(12, 40, "left over", 0x07);
  basic::locate(12, 40);
  fieldbox_cls(0x17);
  for (const std::string& row : screenRows(pc.video())) EXPECT_EQ(row, std::string(80, ' '));
  std::string blue;
  for (int i = 0; i < 80; ++i) blue += "17";
  for (const std::string& row : attributeRows(pc.video())) EXPECT_EQ(row, blue);
  EXPECT_EQ(pc.videoGetCursorPositionAndShape(0).row, 0);
  EXPECT_EQ(pc.videoGetCursorPositionAndShape(0).column, 0);
}

TEST_F(BasicStatementsTest, PrintWithALengthWritesThatMany) {
  // Without a terminator only the length can end the text; three of the four characters are
  // written and the fourth cell stays blank.
  const char text[] = {'a', 'b', 'c', 'd'};  // no zero byte
  fieldbox_print_n(1, 1, text, 3, 0x07);
  fieldbox_print_n(2, 1, nullptr, 3, 0x07);
  EXPECT_EQ(screenRows(pc.video(), {0, 0, 1, 4})[0], "abc ");
}

TEST_F(BasicStatementsTest, InkeyTakesAWaitingKeyAndNeverWaits) {
  // An empty keyboard gives nullopt in C++ and -1 in C; -1 cannot be confused with a key, since a
  // packed key is not negative.
  EXPECT_EQ(basic::inkey(), std::nullopt);
  EXPECT_EQ(fieldbox_inkey(), -1);
  pc.keyboard().pushKey('q', 0x10);
  pc.keyboard().pushKey(0, kScanF1);
  EXPECT_EQ(basic::inkey(), (Keystroke{'q', 0x10}));
  // The C binding packs a key into one number, scan code in the high byte and character in the low
  // byte. F1 has character 0, so only its scan code shows.
  EXPECT_EQ(fieldbox_inkey(), kScanF1 << 8);
  EXPECT_EQ(fieldbox_inkey(), -1);
  // The key is queued before the waiting call, so that the call has something to return at once.
  pc.keyboard().pushKey(kCharEnter, kScanEnter);
  EXPECT_EQ(fieldbox_wait_key(), kScanEnter << 8 | kCharEnter);
  pc.keyboard().pushKey('z', 0x2C);
  EXPECT_EQ(basic::waitKey(), (Keystroke{'z', 0x2C}));
}

}  // namespace
}  // namespace fieldbox::test
