// GRID and GRIDSPAN: spans, the full grid, the seven-step openings line by
// line with their middle cut, the anchors, the 80-cell cut, and size lists
// and templates outside the data model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fieldbox/c/screen.h"
#include "fieldbox/fieldbox.hpp"
#include "screen/line_log.hpp"
#include "support/arity.hpp"
#include "support/machine_fixture.hpp"
#include "support/screen_text.hpp"

namespace fieldbox::test {
namespace {

using Lines = std::vector<std::string>;
using Sizes = std::vector<Integer>;

std::string repeat(char c, std::size_t n) { return std::string(n, c); }

class GridTest : public MachineTest {
 protected:
  GridTest() { pc.videoSetCursorPosition(0, 5, 10); }

  // The style comes before the attribute, the reverse of GRID's order, so that most tests can
  // leave the attribute at 31 (0x1F).
  void grid(const Sizes& rowHeights, const Sizes& columnWidths, Integer style, Integer attribute = 31) {
    GRID(rowHeights, columnWidths, letters.view(), attribute, style);
  }
  Lines rows(ScreenArea area) { return screenRows(pc.video(), area); }

  Variable letters{"ABCDEFGHIJKLMNOP"};
};

TEST_F(GridTest, Arity) {
  EXPECT_ARITY(GRID);
  EXPECT_ARITY(GRIDSPAN);
}

TEST_F(GridTest, Spans) {
  struct Case {
    Sizes sizes;
    Integer span;
  };
  // A span is the sum of the sizes plus one border more than there are sizes: 3 + 4 + 3 = 10. An
  // empty list counts as a single size of 0 and gives 2, not 1.
  const Case cases[] = {
      {{-1}, 2},
      {{0, -1}, 2},
      {{5, -1}, 7},
      {{3, 4, -1}, 10},
      {{0, 0, -1}, 3},
      {{3, 4, -5, 9}, 10},      // the first negative element ends the list
      {{3, 4}, 10},             // no negative element: the array's end does
      {{}, 2},                  // an empty array is an empty list
      {{32767, -1}, -32767},    // 16-bit: 32769 reads back as 8001h
      {{32767, 32766, -1}, 0},  // 65536 wraps to 0
  };
  for (const Case& c : cases) {
    // 99 is the result of none of the cases, so a call that left span unwritten would fail.
    Integer span = 99;
    GRIDSPAN(c.sizes, span);
    EXPECT_EQ(span, c.span) << ::testing::PrintToString(c.sizes);
  }
}

TEST_F(GridTest, DrawnAtOnce) {
  // Heights 2 and 1 give 3 + 3 = 6 lines, and widths 3 and 4 give 7 + 3 = 10 cells.
  grid({2, 1, -1}, {3, 4, -1}, 0);
  const Lines expected = {
      "ABBBCBBBBD", "EFFFGFFFFH", "EFFFGFFFFH", "IJJJKJJJJL", "EFFFGFFFFH", "MNNNONNNNP",
  };
  EXPECT_EQ(rows({5, 10, 6, 10}), expected) << screenText(pc.video(), {0, 0, 14, 30});
  // The rows just above and just below the grid must stay blank.
  EXPECT_EQ(rows({4, 10, 1, 10})[0], repeat(' ', 10));
  EXPECT_EQ(rows({11, 10, 1, 10})[0], repeat(' ', 10));
  std::string attributes;
  for (int i = 0; i < 10; ++i) attributes += "1F";
  EXPECT_EQ(attributeRows(pc.video(), {5, 10, 6, 10}), Lines(6, attributes));
  const CursorInfo cursor = pc.videoGetCursorPositionAndShape(0);
  EXPECT_EQ(cursor.row, 5);
  EXPECT_EQ(cursor.column, 10);
  EXPECT_TRUE(letters.guardsIntact());
}

TEST_F(GridTest, OpensFromTheTopLeftWithTheMiddleCut) {
  LineLog log(pc);
  // The full width of 10 is reached in seven steps of one cell, so the first step is 10 - 6 = 4
  // cells wide. Six lines are too few to divide among seven steps, so all of them are drawn every
  // time, 42 in total.
  grid({2, 1, -1}, {3, 4, -1}, 3);
  const Lines& lines = log.lines();
  ASSERT_EQ(lines.size(), 7U * 6);
  const Lines step1 = {"5,10: ABBD", "6,10: EFFH", "7,10: EFFH", "8,10: IJJL", "9,10: EFFH", "10,10: MNNP"};
  EXPECT_EQ(Lines(lines.begin(), lines.begin() + 6), step1);
  const char* tops[] = {"5,10: ABBD",     "5,10: ABBBD",     "5,10: ABBBCD",    "5,10: ABBBCBD",
                        "5,10: ABBBCBBD", "5,10: ABBBCBBBD", "5,10: ABBBCBBBBD"};
  // Every sixth line is the top of a new step. The right border closes each of them, however
  // narrow the step is.
  for (int step = 0; step < 7; ++step) EXPECT_EQ(lines[static_cast<std::size_t>(step) * 6], tops[step]) << step;
  EXPECT_EQ(lines.back(), "10,10: MNNNONNNNP");
}

TEST_F(GridTest, CentreOpeningMovesLeftAsItWidens) {
  LineLog log(pc);
  grid({2, 1, -1}, {3, 4, -1}, 1);
  const Lines& lines = log.lines();
  ASSERT_EQ(lines.size(), 7U * 6);
  // The start is 10 plus half of the missing width, rounded up: 4 cells of 10 start at 10 + 3 =
  // 13, and 5 cells at 10 + 2.5, also 13. The row stays 5 because every step has the full height.
  const char* columns[] = {"13", "13", "12", "12", "11", "11", "10"};
  for (std::size_t step = 0; step < 7; ++step) {
    EXPECT_EQ(lines[step * 6].substr(0, lines[step * 6].find(':')), std::string("5,") + columns[step]) << step;
  }
}

TEST_F(GridTest, CentreOpeningGrowsDownward) {
  LineLog log(pc);
  // Heights 3, 2 and 3 make 12 lines, so the steps show 6 to 12 lines. The first is centred at row
  // 5 + 3 = 8.
  grid({3, 2, 3, -1}, {1, -1}, 1);
  const Lines& lines = log.lines();
  // The step takes the first five lines of the full grid and then the bottom border, which closes
  // it even though the rest of the rows is still hidden.
  const Lines step1 = {"8,10: ABD", "9,10: EFH", "10,10: EFH", "11,10: EFH", "12,10: IJL", "13,10: MNP"};
  ASSERT_EQ(lines.size(), 6U + 7 + 8 + 9 + 10 + 11 + 12);
  EXPECT_EQ(Lines(lines.begin(), lines.begin() + 6), step1);
  const Lines full = {"ABD", "EFH", "EFH", "EFH", "IJL", "EFH", "EFH", "IJL", "EFH", "EFH", "EFH", "MNP"};
  Lines step7;
  for (std::size_t i = 0; i < 12; ++i) step7.push_back(std::to_string(5 + i) + ",10: " + full[i]);
  EXPECT_EQ(Lines(lines.end() - 12, lines.end()), step7);
}

// A single row of height 5 is 7 lines: 7 mod 7 gives step 1 one line,
// which draws nothing; step k > 1 draws k lines, the bottom border last.
TEST_F(GridTest, AnOpeningStepOfOneLineDrawsNothing) {
  LineLog log(pc);
  grid({5, -1}, {2, -1}, 1);
  const Lines& lines = log.lines();
  // The counts start at 2 because step 1 adds nothing to the log. The width of 4 cells is less
  // than seven, so it is full in every step.
  ASSERT_EQ(lines.size(), 2U + 3 + 4 + 5 + 6 + 7);
  EXPECT_EQ(Lines(lines.begin(), lines.begin() + 2), (Lines{"8,10: ABBD", "9,10: MNNP"}));
  EXPECT_EQ(Lines(lines.begin() + 2, lines.begin() + 5), (Lines{"7,10: ABBD", "8,10: EFFH", "9,10: MNNP"}));
  EXPECT_EQ(lines.back(), "11,10: MNNP");
}

TEST_F(GridTest, CornerAnchors) {
  struct Case {
    Integer style;
    const char* firstLine;
  };
  // fullWidth 23 and fullHeight 12: step 1 shows 3 + 2 cells on 6 lines.
  const Case cases[] = {
      {2, "5,28: ABBBD"}, {4, "11,10: ABBBD"}, {5, "11,28: ABBBD"},  {3, "5,10: ABBBD"},
      {6, "5,10: ABBBD"}, {9, "5,10: ABBBD"},  {256, "5,10: ABBBD"}, {-1, "5,10: ABBBD"},
  };
  for (const Case& c : cases) {
    LineLog log(pc);
    // At step 1 the grid is 23 - 6 * 3 = 5 cells wide and 12 - 6 = 6 lines high. Held at the right
    // it starts at column 10 + 23 - 5 = 28, and held at the bottom at row 5 + 12 - 6 = 11. Styles
    // 6, 9, 256 and -1 open from the top left, as 3 does.
    grid({3, 2, 3, -1}, {10, 10, -1}, c.style);
    // front() on an empty list is undefined, so the test stops here if nothing was drawn.
    ASSERT_FALSE(log.lines().empty()) << c.style;
    EXPECT_EQ(log.lines().front(), c.firstLine) << c.style;
  }
}

TEST_F(GridTest, Style256OpensAsStyle3) {
  LineLog reference(pc);
  grid({2, 1, -1}, {3, 4, -1}, 3);
  const Lines expected = reference.lines();
  LineLog log(pc);
  grid({2, 1, -1}, {3, 4, -1}, 256);
  EXPECT_EQ(log.lines(), expected);
}

// Every style ends with exactly the full grid on the screen.
TEST_F(GridTest, EveryStyleEndsWithTheFullGrid) {
  // The zero sizes put two border lines side by side in both directions, which an opening must
  // also end up with.
  const Sizes heights = {1, 0, 3, -1};
  const Sizes widths = {5, 0, 7, 2, -1};
  grid(heights, widths, 0);
  const Lines full = rows({});
  const Integer styles[] = {1, 2, 3, 4, 5, 6, 7, 255, 256, -1};
  for (const Integer style : styles) {
    // Clearing the screen keeps the previous style's finished grid from standing in for cells this
    // one did not draw.
    pc.video().setMode(3);
    pc.videoSetCursorPosition(0, 5, 10);
    grid(heights, widths, style);
    EXPECT_EQ(rows({}), full) << "style " << style << screenText(pc.video(), {0, 0, 14, 40});
  }
}

TEST_F(GridTest, EmptyAndZeroSizes) {
  // Empty lists leave only the four corners. In the second grid two heights of 0 add a divider
  // between them, and still no fill appears.
  grid({-1}, {-1}, 0);
  EXPECT_EQ(rows({5, 10, 3, 3}), (Lines{"AD ", "MP ", "   "}));
  pc.video().setMode(3);
  pc.videoSetCursorPosition(0, 5, 10);
  grid({0, 0, -1}, {0, -1}, 0);
  EXPECT_EQ(rows({5, 10, 4, 3}), (Lines{"AD ", "IL ", "MP ", "   "}));
}

TEST_F(GridTest, LinesAreCutAt80Cells) {
  pc.videoSetCursorPosition(0, 0, 0);
  // Two widths of 39 make 81 cells, one too many, so the right border is lost. Widths 39 and 40
  // differ only past the cut and show the same 80 cells.
  grid({-1}, {39, 39, -1}, 0);
  EXPECT_EQ(rows({0, 0, 1, 0})[0], "A" + repeat('B', 39) + "C" + repeat('B', 39));
  EXPECT_EQ(rows({1, 0, 1, 0})[0], "M" + repeat('N', 39) + "O" + repeat('N', 39));
  EXPECT_EQ(rows({2, 0, 1, 1})[0], " ");
  pc.video().setMode(3);
  grid({-1}, {39, 40, -1}, 0);
  EXPECT_EQ(rows({0, 0, 1, 0})[0], "A" + repeat('B', 39) + "C" + repeat('B', 39));
  pc.video().setMode(3);
  grid({-1}, {300, -1}, 0);  // far past 255 cells: still the first 80
  EXPECT_EQ(rows({0, 0, 1, 0})[0], "A" + repeat('B', 79));
}

// The opening of a grid wider than 80 shows the true right end of each
// line next to its left part, and ends as the grid drawn at once.
TEST_F(GridTest, OpeningWiderThan80ShowsTheTrueRightEnd) {
  pc.videoSetCursorPosition(0, 0, 0);
  LineLog log(pc);
  grid({-1}, {50, 50, -1}, 3);  // fullWidth 103: parts 10 + 9 at step 1
  const Lines& lines = log.lines();
  // The grid has two lines, drawn in all seven steps. The steps widen by 14 cells from 19 to 103,
  // so the last ones are cut at 80 and end in fill instead of the right border.
  ASSERT_EQ(lines.size(), 14U);
  EXPECT_EQ(lines[0], "0,0: A" + repeat('B', 9) + repeat('B', 8) + "D");
  EXPECT_EQ(lines[2], "0,0: A" + repeat('B', 16) + repeat('B', 15) + "D");
  EXPECT_EQ(lines[12], "0,0: A" + repeat('B', 50) + "C" + repeat('B', 28));
  EXPECT_EQ(lines[13], "1,0: M" + repeat('N', 50) + "O" + repeat('N', 28));
}

TEST_F(GridTest, SizesOutsideTheDataModelDrawNothing) {
  grid({300, -1}, {3, -1}, 0);  // 302 lines
  grid({300, -1}, {3, -1}, 1);
  // The same width of 302 cells is drawn, cut, when the style is 0; only an opening refuses it.
  grid({1, -1}, {300, -1}, 1);  // an opening 302 cells wide
  EXPECT_EQ(rows({}), Lines(25, repeat(' ', 80)));
  // One character short of the sixteen needed, so the grid is not drawn although its sizes are
  // fine.
  Variable fifteen("ABCDEFGHIJKLMNO");
  GRID(Sizes{1, -1}, Sizes{1, -1}, fifteen.view(), 31, 0);
  EXPECT_EQ(rows({}), Lines(25, repeat(' ', 80)));
  EXPECT_EQ(ZSEG, 0xB800);  // the detection still ran
}

TEST_F(GridTest, AListWithoutTerminatorEndsWithItsArray) {
  const Sizes rowsOnly = {2, 1};
  const Sizes columnsOnly = {3, 4};
  grid(rowsOnly, columnsOnly, 0);
  // The area is one row and one column larger than the grid, so reading sizes past the end of
  // either array would show as extra cells.
  EXPECT_EQ(rows({5, 10, 7, 11}), (Lines{"ABBBCBBBBD ", "EFFFGFFFFH ", "EFFFGFFFFH ", "IJJJKJJJJL ", "EFFFGFFFFH ",
                                         "MNNNONNNNP ", repeat(' ', 11)}));
}

TEST_F(GridTest, CallableFromC) {
  char text[] = "ABCDEFGHIJKLMNOP";
  fieldbox_string chars{16, text};
  // These lists are passed as bare arrays with no length, so the negative element is what ends
  // them.
  int16_t heights[] = {1, -1};
  int16_t widths[] = {2, 1, -1};
  int16_t attribute = 0x70, style = 0, span = 0;
  ::GRID(heights, widths, &chars, &attribute, &style);
  EXPECT_EQ(rows({5, 10, 3, 6}), (Lines{"ABBCBD", "EFFGFH", "MNNONP"}));
  ::GRIDSPAN(widths, &span);
  // 2 + 1 + 3 = 6, the number of cells in each line drawn above.
  EXPECT_EQ(span, 6);
}

}  // namespace
}  // namespace fieldbox::test
