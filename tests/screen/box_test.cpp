// BOX: the full box, the five-step openings line by line, the 80-cell cut,
// the styles' anchors and the short template.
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

class BoxTest : public MachineTest {
 protected:
  // Unless a test moves the cursor, it marks the top left cell of the full box: row 5, column 10,
  // both counted from 0.
  BoxTest() { pc.videoSetCursorPosition(0, 5, 10); }

  // The style comes before the attribute here, unlike in BOX itself, so that the attribute can be
  // left at 31 (0x1F).
  void box(Integer innerHeight, Integer innerWidth, Integer style, Integer attribute = 31) {
    BOX(innerHeight, innerWidth, letters.view(), attribute, style);
  }
  Lines rows(ScreenArea area) { return screenRows(pc.video(), area); }

  // The nine letters are the left, fill and right characters of the top line (ABC), the inner
  // lines (DEF) and the bottom line (GHI), so a misplaced character can be told from its letter.
  Variable letters{"ABCDEFGHI"};
};

TEST_F(BoxTest, Arity) { EXPECT_ARITY(BOX); }

TEST_F(BoxTest, DrawnAtOnce) {
  // The borders add 2 each way, giving 5 lines of 12 cells. The area read is one cell larger on
  // every side, to catch anything drawn outside.
  box(3, 10, 0);
  const Lines expected = {
      "              ", " ABBBBBBBBBBC ", " DEEEEEEEEEEF ", " DEEEEEEEEEEF ",
      " DEEEEEEEEEEF ", " GHHHHHHHHHHI ", "              ",
  };
  EXPECT_EQ(rows({4, 9, 7, 14}), expected) << screenText(pc.video(), {0, 0, 12, 30});
  std::string attributes;
  for (int i = 0; i < 12; ++i) attributes += "1F";
  EXPECT_EQ(attributeRows(pc.video(), {5, 10, 5, 12}), Lines(5, attributes));
  EXPECT_EQ(attributeRows(pc.video(), {4, 10, 1, 1})[0], "07");
  // Drawing must not move the cursor, as the next box takes its corner from it.
  const CursorInfo cursor = pc.videoGetCursorPositionAndShape(0);
  EXPECT_EQ(cursor.row, 5);
  EXPECT_EQ(cursor.column, 10);
  EXPECT_TRUE(letters.guardsIntact());
}

// Step k shows k of the 5 lines and 2k of the 10 inner columns. Step 1 would be a single line and
// draws nothing, so the log starts with step 2. Odd gaps round up: with 2 of 5 lines shown, the
// start is row 5 + 2 = 7.
TEST_F(BoxTest, OpensFromTheCentre) {
  LineLog log(pc);
  box(3, 10, 1);
  const Lines expected = {
      "7,13: ABBBBC",       "8,13: GHHHHI",                                                  // step 2
      "6,12: ABBBBBBC",     "7,12: DEEEEEEF",     "8,12: GHHHHHHI",                          // step 3
      "6,11: ABBBBBBBBC",   "7,11: DEEEEEEEEF",   "8,11: DEEEEEEEEF",   "9,11: GHHHHHHHHI",  // step 4
      "5,10: ABBBBBBBBBBC", "6,10: DEEEEEEEEEEF", "7,10: DEEEEEEEEEEF", "8,10: DEEEEEEEEEEF",
      "9,10: GHHHHHHHHHHI",  // step 5
  };
  EXPECT_EQ(log.lines(), expected);
}

TEST_F(BoxTest, OpensLeftwardFromTheRightEdge) {
  LineLog log(pc);
  // This style keeps the full height and only widens, so all five steps draw five lines. The inner
  // width goes 4, 6, 8, 10, 12, because the remainder of 12 / 5 is already in the first step. The
  // right edge stays at column 23, hence the start at 24 - 6 = 18.
  box(3, 12, 9);
  const Lines& lines = log.lines();
  ASSERT_EQ(lines.size(), 25U);
  const char* firsts[] = {"5,18: ABBBBC", "5,16: ABBBBBBC", "5,14: ABBBBBBBBC", "5,12: ABBBBBBBBBBC",
                          "5,10: ABBBBBBBBBBBBC"};
  for (int step = 0; step < 5; ++step) EXPECT_EQ(lines[step * 5], firsts[step]) << step;
  EXPECT_EQ(lines[4], "9,18: GHHHHI");
  EXPECT_EQ(lines[1], "6,18: DEEEEF");
}

TEST_F(BoxTest, OpensDownwardFromTheTopEdge) {
  LineLog log(pc);
  // Here the width is full from the start and only the height grows. Step 1 has one line and draws
  // nothing; the later steps draw 2, 3, 4 and 5 lines, each closed by the bottom border.
  box(3, 12, 6);
  const Lines expected = {
      "5,10: ABBBBBBBBBBBBC", "6,10: GHHHHHHHHHHHHI",                          // step 2
      "5,10: ABBBBBBBBBBBBC", "6,10: DEEEEEEEEEEEEF", "7,10: GHHHHHHHHHHHHI",  // step 3
  };
  const Lines& lines = log.lines();
  ASSERT_EQ(lines.size(), 2U + 3 + 4 + 5);
  EXPECT_EQ(Lines(lines.begin(), lines.begin() + 5), expected);
  EXPECT_EQ(lines.back(), "9,10: GHHHHHHHHHHHHI");
}

TEST_F(BoxTest, OpensFromTheBottomRightCorner) {
  LineLog log(pc);
  // The full box covers rows 5 to 9 and columns 10 to 23. Two lines of 8 cells held in its bottom
  // right corner therefore start at row 8 and column 16, and the next step starts one row higher
  // and two columns further left.
  box(3, 12, 5);
  const Lines& lines = log.lines();
  ASSERT_GE(lines.size(), 2U);
  EXPECT_EQ(lines[0], "8,16: ABBBBBBC");
  EXPECT_EQ(lines[1], "9,16: GHHHHHHI");
  EXPECT_EQ(lines[2], "7,14: ABBBBBBBBC");
  EXPECT_EQ(lines.back(), "9,10: GHHHHHHHHHHHHI");
}

TEST_F(BoxTest, EmptyBoxIsTwoLinesOfTwoCells) {
  LineLog log(pc);
  // With no inner cells the fill characters vanish and only the corners are left.
  box(0, 0, 0);
  EXPECT_EQ(log.lines(), (Lines{"5,10: AC", "6,10: GI"}));
  LineLog opening(pc);
  box(0, 0, 1);
  EXPECT_EQ(opening.lines().size(), 10U);  // stepRows 2 at every step
  for (std::size_t i = 0; i < opening.lines().size(); ++i) {
    EXPECT_EQ(opening.lines()[i], i % 2 == 0 ? "5,10: AC" : "6,10: GI") << i;
  }
}

// Where each style's opening first shows: BOX(3, 12) has fullHeight 5 and
// W 12, so step 1 draws nothing for every style but 8 and 9, and step 2 is
// two lines of 8 cells (14 for 6 and 7); 8 and 9 start with five lines of 6.
TEST_F(BoxTest, EachStyleOpensFromItsAnchor) {
  struct Case {
    Integer style;
    const char* firstLine;
    const char* lastOfFirstStep;
    std::size_t lines;
  };
  const Case cases[] = {
      {1, "7,13: ABBBBBBC", "8,13: GHHHHHHI", 14},
      {2, "5,16: ABBBBBBC", "6,16: GHHHHHHI", 14},
      {3, "5,10: ABBBBBBC", "6,10: GHHHHHHI", 14},
      {4, "8,10: ABBBBBBC", "9,10: GHHHHHHI", 14},
      {5, "8,16: ABBBBBBC", "9,16: GHHHHHHI", 14},
      {6, "5,10: ABBBBBBBBBBBBC", "6,10: GHHHHHHHHHHHHI", 14},
      {7, "8,10: ABBBBBBBBBBBBC", "9,10: GHHHHHHHHHHHHI", 14},
      {8, "5,10: ABBBBC", "9,10: GHHHHI", 25},
      {9, "5,18: ABBBBC", "9,18: GHHHHI", 25},
  };
  for (const Case& c : cases) {
    LineLog log(pc);
    box(3, 12, c.style);
    const Lines& lines = log.lines();
    ASSERT_EQ(lines.size(), c.lines) << "style " << c.style;
    // Styles 8 and 9 draw five lines in their first visible step, the others two, which makes 25
    // lines in all against 2 + 3 + 4 + 5 = 14.
    const std::size_t firstStep = c.lines == 25 ? 5 : 2;
    EXPECT_EQ(lines[0], c.firstLine) << "style " << c.style;
    EXPECT_EQ(lines[firstStep - 1], c.lastOfFirstStep) << "style " << c.style;
    // The last step has five lines whatever the style, so the fifth line from the end is the top
    // of the full box.
    EXPECT_EQ(lines[c.lines - 5], "5,10: ABBBBBBBBBBBBC") << "style " << c.style;
  }
}

// Every style's opening stays inside the full box and ends with exactly
// the full box on the screen.
TEST_F(BoxTest, EveryStyleEndsWithTheFullBox) {
  // The box drawn at once is the reference. The whole screen is compared, so a cell left behind
  // outside the box by an earlier step would show.
  box(4, 17, 0);
  const Lines full = rows({});
  const Integer styles[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 255, 256, -1, 0x7F09};
  for (const Integer style : styles) {
    // The screen is cleared for each style; otherwise the previous box would hide cells that this
    // one failed to draw.
    pc.video().setMode(3);
    pc.videoSetCursorPosition(0, 5, 10);
    box(4, 17, style);
    EXPECT_EQ(rows({}), full) << "style " << style << screenText(pc.video(), {0, 0, 12, 30});
  }
}

// Style 256 has a low byte of 0 but is not drawn at once as style 0 is: it opens, line for line,
// as style 3 does.
TEST_F(BoxTest, StylesBeyondNineAndZeroLowByteOpenFromTheTopLeft) {
  const Integer styles[] = {256, 10, -1};
  LineLog reference(pc);
  box(3, 12, 3);
  const Lines expected = reference.lines();
  for (const Integer style : styles) {
    LineLog log(pc);
    box(3, 12, style);
    EXPECT_EQ(log.lines(), expected) << style;
  }
  EXPECT_EQ(expected.front(), "5,10: ABBBBBBC");
}

TEST_F(BoxTest, LinesAreCutAt80Cells) {
  pc.videoSetCursorPosition(0, 0, 0);
  // 78 inner cells and two borders fill the row exactly. With 79 the line has 81 cells and loses
  // its right border.
  box(0, 78, 0);
  EXPECT_EQ(rows({0, 0, 1, 0})[0], "A" + std::string(78, 'B') + "C");
  box(0, 79, 0);
  EXPECT_EQ(rows({0, 0, 1, 0})[0], "A" + std::string(79, 'B'));
  EXPECT_EQ(rows({1, 0, 1, 0})[0], "G" + std::string(79, 'H'));
  pc.video().setMode(3);
  // A width of 257 cells would be 1 if counted in 8 bits; the line must still show its first 80
  // cells. The blank third row shows that the cut part does not run on below.
  box(0, 255, 0);
  EXPECT_EQ(rows({0, 0, 1, 0})[0], "A" + std::string(79, 'B'));
  EXPECT_EQ(rows({2, 0, 1, 3})[0], "   ");
}

// Page 2 is active and has its own cursor at (1, 1). The last check looks at page 0 where its
// cursor stands and expects it untouched.
TEST_F(BoxTest, DrawsOnTheActivePageAtItsCursor) {
  pc.video().setActivePage(2);
  pc.videoSetCursorPosition(2, 1, 1);
  box(1, 2, 0);
  EXPECT_EQ(rows({1, 1, 3, 4}), (Lines{"ABBC", "DEEF", "GHHI"}));
  EXPECT_EQ(pageRows(pc.video(), 0, {5, 10, 1, 4})[0], "    ");
}

TEST_F(BoxTest, ShortTemplateDrawsNothing) {
  Variable eight("ABCDEFGH");
  // The template needs nine characters. Eight are refused when drawn at once, and an empty one
  // when opening.
  BOX(3, 10, eight.view(), 31, 0);
  BOX(3, 10, ConstString{}, 31, 1);
  EXPECT_EQ(rows({}), Lines(25, std::string(80, ' ')));
  EXPECT_EQ(ZSEG, 0xB800);  // the detection still ran
  EXPECT_TRUE(eight.guardsIntact());
}

TEST_F(BoxTest, HeightsOutsideTheRangeWrapIn8Bits) {
  // The height plus 2 is kept in 8 bits: -2 gives 0xFE + 2 = 0, and -1 gives 0xFF + 2 = 1, a
  // single line, which an opening does not draw.
  box(-2, 10, 0);  // full height 0: nothing
  box(-1, 10, 1);  // full height 1: nothing
  EXPECT_EQ(rows({}), Lines(25, std::string(80, ' ')));
}

TEST_F(BoxTest, WaitsForTheRetraceOnAColourGraphicsAdapter) {
  pc.video().setAdapter(Adapter::withDisplayCode(kDisplayCga));
  box(3, 10, 1);
  EXPECT_GT(pc.video().statusReads(), 0U);
  // Each masking of interrupts must be matched by an unmasking, or they would stay off after the
  // call.
  EXPECT_EQ(pc.interruptMaskCount(), pc.interruptUnmaskCount());
  EXPECT_EQ(rows({5, 10, 1, 12})[0], "ABBBBBBBBBBC");
}

TEST_F(BoxTest, CallableFromC) {
  char text[] = "ABCDEFGHI";
  // The length is given apart from the text, so 9 leaves out the terminating zero.
  fieldbox_string chars{9, text};
  int16_t height = 1, width = 1, attribute = 0x70, style = 0;
  ::BOX(&height, &width, &chars, &attribute, &style);
  EXPECT_EQ(rows({5, 10, 3, 3}), (Lines{"ABC", "DEF", "GHI"}));
}

}  // namespace
}  // namespace fieldbox::test
