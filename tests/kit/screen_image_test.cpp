// The renderer against what the VGA shows: cell shapes, the ninth dot, the
// palette, blink, the cursor's scan lines, the monochrome attributes, the
// mouse cursor's masks, and the painter's redraw of changed cells only.
#include "fieldbox/kit/screen_image.hpp"

#include <gtest/gtest.h>

#include <random>

#include "test_font.hpp"

namespace fieldbox::kit {
namespace {

using test::testFont;
using test::testGlyphLine;

// Colours are 0xRRGGBB, as the pixel buffer holds them. They are the expected results for
// attribute nibbles: 1Eh, for example, is kYellow (14) on kBlue (1).
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kBlue = 0x0000AA;
constexpr std::uint32_t kGrey = 0xAAAAAA;
constexpr std::uint32_t kLightBlue = 0x5555FF;
constexpr std::uint32_t kYellow = 0xFFFF55;
constexpr std::uint32_t kWhite = 0xFFFFFF;

// Any width but 80 gets mode 1, so a test that wants another mode sets it afterwards. The cursor
// is off so that it cannot colour a cell in tests that are not about it.
ScreenSnapshot blankScreen(std::uint8_t columns = 80) {
  ScreenSnapshot screen;
  screen.columns = columns;
  screen.mode = columns == 80 ? 3 : 1;
  screen.cells.fill({' ', 0x07});
  screen.cursorShown = false;
  return screen;
}

// Cells are packed at the screen's own width, so the same row and column land on another index
// once columns changes: row 3, column 5 is cell 245 at 80 columns and 125 at 40. Nothing checks
// the range.
void put(ScreenSnapshot& screen, int row, int column, std::uint8_t character, std::uint8_t attribute) {
  screen.cells[static_cast<std::size_t>(row) * screen.columns + static_cast<std::size_t>(column)] = {character,
                                                                                                     attribute};
}

// The pixel of a dot (0 to 8) on a scan line of a cell.
std::uint32_t dot(const PixelBuffer& image, const ScreenGeometry& g, int row, int column, int dotIndex, int line) {
  // In forty columns a dot is two pixels wide and this finds the left one: dot 4 of column 39 is
  // at 39 * 18 + 4 * 2 = 710. FortyColumnsDoubleEveryDot compares the right one with it.
  const int x = column * g.cellWidth + dotIndex * g.dotWidth;
  const int y = row * g.cellHeight + line;
  return image
      .pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)];
}

// Each dot of a glyph line as the renderer should show it.
void expectLine(const PixelBuffer& image, const ScreenGeometry& g, int row, int column, int line, unsigned bits,
                bool ninth, std::uint32_t foreground, std::uint32_t background) {
  // Bit 7 is the leftmost dot, so a line of 81h has foreground at dots 0 and 7.
  for (int d = 0; d < 8; ++d) {
    const std::uint32_t want = ((bits >> (7 - d)) & 1) != 0 ? foreground : background;
    EXPECT_EQ(dot(image, g, row, column, d, line), want) << "dot " << d << " line " << line;
  }
  // A glyph line has eight bits, so the caller has to say what the ninth dot shows.
  EXPECT_EQ(dot(image, g, row, column, 8, line), ninth ? foreground : background) << "ninth dot, line " << line;
}

TEST(ScreenImage, EightyColumnsOfNineDotCellsAndTheNinthDotOfTheLineCharacters) {
  const Font font = testFont();
  ScreenSnapshot screen = blankScreen();
  // Either side of each end of the line characters' range.
  const std::uint8_t characters[] = {0xBF, 0xC0, 0xC4, 0xDF, 0xE0, 'A'};
  // Attribute 1Eh has 1 (blue) as its background and Eh (yellow) as its foreground.
  for (int i = 0; i < 6; ++i) put(screen, 3, i, characters[i], 0x1E);
  PixelBuffer image;
  renderScreen(screen, font, {}, {}, image);
  const ScreenGeometry g = geometryOf(screen, font);
  // 80 cells of 9 dots make 720, and 25 rows of 16 lines make 400.
  EXPECT_EQ(image.width, 720);
  EXPECT_EQ(image.height, 400);
  for (int i = 0; i < 6; ++i) {
    // From C0h to DFh the ninth dot repeats the eighth, bit 0 of the line, so that horizontal
    // lines join between cells. BFh, E0h and 'A' get background there even where bit 0 is set.
    const bool lineCharacter = characters[i] >= 0xC0 && characters[i] <= 0xDF;
    for (int y = 0; y < 16; ++y) {
      const std::uint8_t bits = testGlyphLine(characters[i], y);
      expectLine(image, g, 3, i, y, bits, lineCharacter && (bits & 1) != 0, kYellow, kBlue);
    }
  }
}

TEST(ScreenImage, FortyColumnsDoubleEveryDot) {
  const Font font = testFont();
  ScreenSnapshot screen = blankScreen(40);
  // The last cell of the screen: its pixels run from 39 * 18 = 702 to 719, so a wrong cell width
  // would move it off the expected place.
  put(screen, 24, 39, 0xC5, 0x70);
  PixelBuffer image;
  renderScreen(screen, font, {}, {}, image);
  const ScreenGeometry g = geometryOf(screen, font);
  EXPECT_EQ(g.cellWidth, 18);
  EXPECT_EQ(image.width, 720);
  for (int y = 0; y < 16; ++y) {
    const std::uint8_t bits = testGlyphLine(0xC5, y);
    expectLine(image, g, 24, 39, y, bits, (bits & 1) != 0, kBlack, kGrey);
    // Index of the cell's first pixel on this scan line. Dot d is the pair at start + 2d and start
    // + 2d + 1, so dot 8 ends 17 pixels in, at the right edge of the image.
    const std::size_t start = static_cast<std::size_t>(24 * 16 + y) * static_cast<std::size_t>(image.width) + 39 * 18;
    for (int d = 0; d < 9; ++d) EXPECT_EQ(image.pixels[start + 2 * d], image.pixels[start + 2 * d + 1]);
  }
}

TEST(ScreenImage, BitSevenBlinksAtTheCardsRateOrGivesABrightBackground) {
  const Font font = testFont();
  ScreenSnapshot screen = blankScreen();
  put(screen, 0, 0, 'B', 0x9E);  // blinking yellow on blue
  const ScreenGeometry g = geometryOf(screen, font);
  PixelBuffer on;
  PixelBuffer off;
  PixelBuffer bright;
  renderScreen(screen, font, {true, true}, {}, on);
  // The phase's first flag is the cursor's and its second the characters', so here only characters
  // with bit 7 set are in their off half.
  renderScreen(screen, font, {true, false}, {}, off);
  // The same off phase as above, but with bright backgrounds chosen: bit 7 now belongs to the
  // background, turning 1 into 9 (light blue), and the glyph must stay visible.
  renderScreen(screen, font, {true, false}, {true}, bright);
  for (int y = 0; y < 16; ++y) {
    expectLine(on, g, 0, 0, y, testGlyphLine('B', y), false, kYellow, kBlue);
    // A character blinked off leaves its background, so the expected glyph bits are 0.
    expectLine(off, g, 0, 0, y, 0, false, kYellow, kBlue);
    expectLine(bright, g, 0, 0, y, testGlyphLine('B', y), false, kYellow, kLightBlue);
  }

  // Both counters count the 400-line modes' 70 frames a second.
  using std::chrono::duration_cast;
  using std::chrono::nanoseconds;
  // Times are given in frames. The checks below use half frames, so that rounding to nanoseconds
  // cannot push one across a phase boundary.
  const auto frames = [](double n) { return duration_cast<nanoseconds>(std::chrono::duration<double>(n / 70.086)); };
  // The cursor's flag turns over after 8 frames and the characters' after 16, so the four
  // combinations take 32 frames and frame 32.5 is back at the first.
  EXPECT_EQ(blinkPhaseAt(frames(0.5)), (BlinkPhase{true, true}));
  EXPECT_EQ(blinkPhaseAt(frames(8.5)), (BlinkPhase{false, true}));
  EXPECT_EQ(blinkPhaseAt(frames(16.5)), (BlinkPhase{true, false}));
  EXPECT_EQ(blinkPhaseAt(frames(24.5)), (BlinkPhase{false, false}));
  EXPECT_EQ(blinkPhaseAt(frames(32.5)), (BlinkPhase{true, true}));
  // From frame 2 the next change is the cursor's at frame 8, which is 6 frames or about 0.086 s
  // away.
  const auto next = untilNextBlink(frames(2));
  EXPECT_NEAR(std::chrono::duration<double>(next).count(), 6 / 70.086, 1e-4);
}

TEST(ScreenImage, CursorShapesAreRescaledToTheSixteenLineCellAsTheVgaBiosDoes) {
  struct Case {
    std::uint8_t start;
    std::uint8_t end;
    CursorLines lines;
  };
  // Each case gives the start and end as set, then whether a cursor shows and its first and last
  // scan line in a 16-line cell.
  const Case cases[] = {
      {6, 7, {true, 13, 14}},      // the colour modes' underline
      {11, 12, {true, 13, 14}},    // the monochrome mode's
      {11, 13, {true, 12, 14}},    // the field editor's insert shape
      {0, 13, {true, 0, 15}},      // and its overwrite block
      {0, 7, {true, 0, 15}},       // a full block on the colour scale
      {4, 7, {true, 8, 15}},       // the lower half
      {0, 2, {true, 0, 2}},        // ending in the top lines: as given
      {14, 15, {true, 13, 14}},    // a VGA-sized shape is thin, so moved up one
      {7, 6, {true, 6, 15}},       // start below the end, end not 0
      {7, 0, {false, 0, 0}},       // start below an end of 0: none on the VGA
      {0x20, 7, {false, 0, 0}},    // bit 5: hidden
      {0x46, 0x47, {true, 6, 7}},  // bits above the shape: taken as given
  };
  for (const Case& c : cases) {
    // The braces turn the bytes into int, since a stream would print a uint8_t as a character.
    EXPECT_EQ(cursorLines(c.start, c.end, 16), c.lines) << int{c.start} << "-" << int{c.end};
  }
}

TEST(ScreenImage, TheCursorFillsItsLinesInTheForegroundAndBlinks) {
  const Font font = testFont();
  ScreenSnapshot screen = blankScreen();
  put(screen, 5, 10, 'x', 0x9E);  // the cursor keeps its colour while the character blinks off
  screen.cursorShown = true;
  screen.cursorRow = 5;
  screen.cursorColumn = 10;
  screen.cursorStart = 6;
  screen.cursorEnd = 7;
  const ScreenGeometry g = geometryOf(screen, font);
  PixelBuffer shown;
  PixelBuffer hidden;
  // Cursor on, characters off: the cursor has to be drawn from its own flag, not the characters'.
  renderScreen(screen, font, {true, false}, {}, shown);
  renderScreen(screen, font, {false, false}, {}, hidden);
  for (int y = 0; y < 16; ++y) {
    const bool cursorLine = y == 13 || y == 14;
    // The cursor covers all nine dots, although 'x' is outside the line characters and its own
    // ninth dot is background.
    expectLine(shown, g, 5, 10, y, cursorLine ? 0xFF : 0, cursorLine, kYellow, kBlue);
    expectLine(hidden, g, 5, 10, y, 0, false, kYellow, kBlue);
  }
}

TEST(ScreenImage, MonochromeAttributes) {
  const Font font = testFont();
  ScreenSnapshot screen = blankScreen();
  screen.mode = 7;
  screen.monochrome = true;
  struct Case {
    std::uint8_t attribute;
    std::uint32_t foreground;
    std::uint32_t background;
    bool underline;
  };
  // Attributes here do not pick palette colours: bit 3 turns grey into white, a foreground of 1 or
  // 9 on black is underlined, and 70h is the one case with a grey background. The 1 in 1Fh leaves
  // the background black, and 00h and 88h show nothing.
  const Case cases[] = {
      {0x07, kGrey, kBlack, false},  {0x0F, kWhite, kBlack, false}, {0x70, kBlack, kGrey, false},
      {0x01, kGrey, kBlack, true},   {0x09, kWhite, kBlack, true},  {0x00, kBlack, kBlack, false},
      {0x88, kBlack, kBlack, false}, {0x1F, kWhite, kBlack, false},
  };
  for (int i = 0; i < 8; ++i) put(screen, 1, i, 'm', cases[i].attribute);
  PixelBuffer image;
  renderScreen(screen, font, {}, {}, image);
  const ScreenGeometry g = geometryOf(screen, font);
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(testing::Message() << "attribute " << std::hex << int{cases[i].attribute});
    for (int y = 0; y < 16; ++y) {
      const bool underlineLine = cases[i].underline && y == 13;
      expectLine(image, g, 1, i, y, underlineLine ? 0xFF : testGlyphLine('m', y), underlineLine, cases[i].foreground,
                 cases[i].background);
    }
  }
}

TEST(ScreenImage, TheMouseCursorIsTheCellThroughTheDriversMasks) {
  const Font font = testFont();
  ScreenSnapshot screen = blankScreen();
  put(screen, 2, 2, 'A', 0x9E);
  screen.mouseShown = true;
  screen.mouseRow = 2;
  screen.mouseColumn = 2;
  const ScreenGeometry g = geometryOf(screen, font);
  PixelBuffer image;
  // The default masks: colours swapped (1Eh becomes 61h), blink and
  // intensity dropped, so the cell shows through the blink's off phase.
  renderScreen(screen, font, {true, false}, {}, image);
  // Worked through: 9Eh without blink (80h) and intensity (08h) is 16h, and inverting its colour
  // bits with 77h gives 61h, blue on brown.
  for (int y = 0; y < 16; ++y) expectLine(image, g, 2, 2, y, testGlyphLine('A', y), false, 0x0000AA, 0xAA5500);
  // A driver given other masks: the screen mask keeps the attribute, the
  // cursor mask makes the character 18h.
  screen.mouseScreenMask = 0xFF00;
  // The masks act on a word with the attribute in the high byte: 9E41h AND FF00h is 9E00h, and
  // with 0018h it becomes 9E18h. The blink bit survives this time, so the render below needs the
  // characters' on phase.
  screen.mouseCursorMask = 0x0018;
  renderScreen(screen, font, {true, true}, {}, image);
  for (int y = 0; y < 16; ++y) expectLine(image, g, 2, 2, y, testGlyphLine(0x18, y), false, kYellow, kBlue);
}

TEST(ScreenImage, GraphicsModesShowABlackScreenOfTheirOwnSize) {
  const Font font = testFont();
  ScreenSnapshot screen = blankScreen();
  screen.text = false;
  screen.mode = 4;
  PixelBuffer image;
  renderScreen(screen, font, {}, {}, image);
  // Graphics images are 640 wide, not the 720 of text, because there is no ninth dot.
  EXPECT_EQ(image.width, 640);
  EXPECT_EQ(image.height, 400);
  EXPECT_EQ(std::count(image.pixels.begin(), image.pixels.end(), kBlack), 640 * 400);
}

TEST(ScreenPainter, RedrawsOnlyTheCellsWhoseLookChanged) {
  const Font font = testFont();
  ScreenSnapshot screen = blankScreen();
  ScreenPainter painter;
  PixelBuffer painted;
  std::vector<PixelRect> dirty;
  painter.paint(screen, font, {}, {}, painted, dirty);
  // cellsDrawn is a running total over the painter's life: 80 * 25 cells now, and still 2000 after
  // the unchanged paint below. The first paint reports one rectangle for each of the 25 rows.
  EXPECT_EQ(painter.cellsDrawn(), 2000U);
  EXPECT_EQ(dirty.size(), 25U);
  painter.paint(screen, font, {}, {}, painted, dirty);
  EXPECT_EQ(painter.cellsDrawn(), 2000U);
  EXPECT_TRUE(dirty.empty());

  // Random changes of cells, cursor, mouse and blink phase: the painted
  // buffer stays what a full render gives, and only changed cells are drawn.
  std::mt19937 random(12);
  PixelBuffer full;
  for (int step = 0; step < 200; ++step) {
    const auto drawnBefore = painter.cellsDrawn();
    // Copied before the changes, because they are counted later by comparing cells: a cell may be
    // hit twice, or be given what it already held.
    ScreenSnapshot before = screen;
    // From 0 to 3 cells; with 0, only the cursor, the mouse cursor and the blink phase can differ
    // from the last step.
    const int changes = static_cast<int>(random() % 4);
    for (int i = 0; i < changes; ++i) {
      put(screen, static_cast<int>(random() % 25), static_cast<int>(random() % 80), static_cast<std::uint8_t>(random()),
          static_cast<std::uint8_t>(random()));
    }
    screen.cursorShown = random() % 2 == 0;
    screen.cursorRow = static_cast<std::uint8_t>(random() % 25);
    screen.cursorColumn = static_cast<std::uint8_t>(random() % 80);
    screen.mouseShown = random() % 3 == 0;
    screen.mouseRow = static_cast<std::uint8_t>(random() % 25);
    screen.mouseColumn = static_cast<std::uint8_t>(random() % 80);
    const BlinkPhase phase{random() % 2 == 0, random() % 2 == 0};
    // The painter updates the buffer it left at the last step, while renderScreen below draws the
    // same state from nothing.
    painter.paint(screen, font, phase, {}, painted, dirty);
    renderScreen(screen, font, phase, {}, full);
    // An assertion that ends the test, since a wrong pixel stays in painted and would make later
    // steps fail too.
    ASSERT_EQ(painted.pixels, full.pixels) << "step " << step;
    // Cells drawn never exceed those whose character, attribute, cursor
    // or mouse cursor could have changed, plus blink.
    std::size_t changedCells = 0;
    for (std::size_t i = 0; i < 2000; ++i) {
      changedCells += screen.cells[i].character != before.cells[i].character ||
                      screen.cells[i].attribute != before.cells[i].attribute;
    }
    // Counted on the new screen only: a cell that has just lost bit 7 has a changed attribute and
    // is already in changedCells.
    const std::size_t blinking = static_cast<std::size_t>(std::count_if(
        screen.cells.begin(), screen.cells.begin() + 2000, [](Video::Cell c) { return c.attribute & 0x80; }));
    // The 4 are the cells the cursor and the mouse cursor left and the two they moved to. This is
    // an upper bound, as one cell may be counted more than once.
    EXPECT_LE(painter.cellsDrawn() - drawnBefore, changedCells + blinking + 4);
    for (const PixelRect& r : dirty) {
      // A dirty rectangle is one text row high and starts on a row boundary, so changes on two
      // rows are not merged into one taller rectangle.
      EXPECT_EQ(r.y % 16, 0);
      EXPECT_EQ(r.height, 16);
    }
  }
}

TEST(ScreenPainter, ANewGeometryRepaintsEverything) {
  const Font font = testFont();
  ScreenSnapshot screen = blankScreen();
  ScreenPainter painter;
  PixelBuffer painted;
  std::vector<PixelRect> dirty;
  painter.paint(screen, font, {}, {}, painted, dirty);
  screen = blankScreen(40);
  painter.paint(screen, font, {}, {}, painted, dirty);
  // 2000 cells of the first screen and 40 * 25 = 1000 of the second. Both images are 720 by 400,
  // so the painter cannot tell the change from the image size.
  EXPECT_EQ(painter.cellsDrawn(), 3000U);
  ASSERT_EQ(dirty.size(), 25U);
  EXPECT_EQ(dirty[0], (PixelRect{0, 0, 720, 16}));
  screen.text = false;
  painter.paint(screen, font, {}, {}, painted, dirty);
  // A graphics screen has no cells to compare, so the change to it is one rectangle over the whole
  // image; painting it again reports nothing.
  EXPECT_EQ(dirty, (std::vector<PixelRect>{{0, 0, 640, 400}}));
  painter.paint(screen, font, {}, {}, painted, dirty);
  EXPECT_TRUE(dirty.empty());
}

TEST(MousePosition, APixelGivesItsCellsDriverPositionInEachMode) {
  const Font font = testFont();
  struct Case {
    std::uint8_t mode;
    bool text;
    std::uint8_t columns;
    int x;
    int y;
    std::uint16_t driverX;
    std::uint16_t driverY;
  };
  const Case cases[] = {
      {3, true, 80, 0, 0, 0, 0},
      {3, true, 80, 33 * 9 + 8, 10 * 16 + 15, 264, 80},  // the last pixel of cell (10, 33)
      {3, true, 80, 33 * 9 + 9, 10 * 16 + 16, 272, 88},  // the first of the next
      {3, true, 80, 719, 399, 632, 192},
      {3, true, 80, 5000, -7, 632, 0},  // off the image: its nearest edge
      {7, true, 80, 79 * 9, 24 * 16, 632, 192},
      {1, true, 40, 39 * 18 + 17, 0, 624, 0},
      {1, true, 40, 18, 16, 16, 8},
      {4, false, 40, 101, 399, 100, 199},  // 320 across: two units a pixel
      {6, false, 80, 101, 17, 101, 8},
  };
  for (const Case& c : cases) {
    ScreenSnapshot screen = blankScreen(c.columns);
    // Mode and text must be set before geometryOf is called, since blankScreen gives only text
    // modes 3 and 1.
    screen.mode = c.mode;
    screen.text = c.text;
    const MousePosition at = mousePositionAt(screen, geometryOf(screen, font), c.x, c.y);
    EXPECT_EQ(at.x, c.driverX) << "mode " << int{c.mode} << " at " << c.x << "," << c.y;
    EXPECT_EQ(at.y, c.driverY) << "mode " << int{c.mode} << " at " << c.x << "," << c.y;
  }
}

TEST(CaptureScreen, ReadsTheActivePageTheCursorAndTheMouseWithoutADriverCall) {
  EmulatedPc pc;
  pc.video().setMode(3);
  // Made active first, because putCell is given no page while setCursorPosition names page 1. The
  // capture must find both there.
  pc.video().setActivePage(1);
  pc.video().putCell(4, 7, {'Q', 0x4F});
  pc.video().setCursorPosition(1, 4, 7);
  pc.video().setCursorShape(11, 13);
  pc.mouseDriver().show();
  // The driver's units are 8 to a cell, so this is column 160 / 8 = 20 and row 48 / 8 = 6.
  pc.mouseDriver().moveTo(160, 48);
  // Empties the log after the set-up, so that any call found in it below was made by
  // captureScreen.
  pc.mouseDriver().clearCalls();
  const ScreenSnapshot screen = captureScreen(pc);
  EXPECT_EQ(screen.cells[4 * 80 + 7].character, 'Q');
  EXPECT_EQ(screen.cells[4 * 80 + 7].attribute, 0x4F);
  EXPECT_TRUE(screen.cursorShown);
  EXPECT_EQ(screen.cursorRow, 4);
  EXPECT_EQ(screen.cursorColumn, 7);
  EXPECT_EQ(screen.cursorStart, 11);
  EXPECT_EQ(screen.cursorEnd, 13);
  EXPECT_TRUE(screen.mouseShown);
  EXPECT_EQ(screen.mouseColumn, 20);
  EXPECT_EQ(screen.mouseRow, 6);
  EXPECT_TRUE(pc.mouseDriver().calls().empty());

  pc.video().setMode(7);
  // Bit 5 of the start line hides the cursor, and the capture reports that as cursorShown being
  // false.
  pc.video().setCursorShape(0x20, 0);
  const ScreenSnapshot mono = captureScreen(pc);
  EXPECT_TRUE(mono.monochrome);
  EXPECT_FALSE(mono.cursorShown);
}

}  // namespace
}  // namespace fieldbox::kit
