// The diffing writer: what it sends for a frame, and that it sends only
// what changed.
#include "console/screen_writer.hpp"

#include <gtest/gtest.h>

#include <string>

#include "fieldbox/kit/cp437.hpp"
#include "fieldbox/kit/palette.hpp"

namespace fieldbox::console {
namespace {

// Tests index the cells as row * 80 + column, so the buffer is always 80 by 25; fields other than
// the cells keep the frame's defaults.
ScreenFrame blankFrame(std::uint8_t attribute = 0x07) {
  ScreenFrame frame;
  frame.cells.assign(80 * 25, ScreenCell{' ', attribute});
  return frame;
}

// The string is new for each call, so it holds just that call's bytes, while the writer carries
// what it last sent from one call to the next. Tests therefore render once for the full paint
// before they compare a difference byte for byte.
std::string render(ScreenWriter& writer, const ScreenFrame& frame) {
  std::string out;
  writer.render(frame, out);
  return out;
}

TEST(Cp437, EveryCodeHasALookAlikeThatMapsBack) {
  EXPECT_EQ(kit::cp437ToUnicode(0x01), U'\u263A');
  EXPECT_EQ(kit::cp437ToUnicode(0x7F), U'\u2302');
  EXPECT_EQ(kit::cp437ToUnicode(0xC9), U'\u2554');
  EXPECT_EQ(kit::cp437ToUnicode(0xDB), U'\u2588');
  EXPECT_EQ(kit::cp437ToUnicode(0x00), U' ');
  // Code 0 is left out because it maps to a space, as 20h does, and so can't map back to itself.
  for (unsigned c = 1; c < 256; ++c) {
    const auto back = kit::unicodeToCp437(kit::cp437ToUnicode(static_cast<std::uint8_t>(c)));
    ASSERT_TRUE(back.has_value()) << c;
    EXPECT_EQ(*back, c);
  }
  std::string utf8;
  kit::appendUtf8(utf8, kit::cp437ToUnicode(0xC4));
  EXPECT_EQ(utf8, "\xE2\x94\x80");
}

TEST(Colours, PcColoursInAnsiOrderAndTheVgaPalette) {
  // The PC has blue in bit 0 and red in bit 2, ANSI the reverse, so those two bits trade places:
  // 14 is 8 + 6, and 6 becomes 3, giving 11.
  EXPECT_EQ(ansiColour(1), 4);  // blue
  EXPECT_EQ(ansiColour(4), 1);  // red
  EXPECT_EQ(ansiColour(6), 3);  // brown is ANSI yellow
  EXPECT_EQ(ansiColour(14), 11);
  EXPECT_EQ(kit::paletteColour(6), 0xAA5500U);
  EXPECT_EQ(kit::paletteColour(9), 0x5555FFU);
  // 9Eh splits into blink (bit 7), background 1 (bits 4 to 6) and foreground 14 (the low four
  // bits).
  EXPECT_EQ(styleOf(0x9E, false), (CellStyle{14, 1, true, false}));
  EXPECT_EQ(styleOf(0x01, false), (CellStyle{1, 0, false, false}));  // underline is the monochrome's only
  // The mouse cursor's masks drop intensity and blink before inverting.
  EXPECT_EQ(mouseCursorAttribute(0x1F), 0x60);
  // 9Eh without blink and intensity is 16h, and 16h XOR 77h is 61h.
  EXPECT_EQ(mouseCursorAttribute(0x9E), 0x61);
  EXPECT_EQ(mouseCursorAttribute(0x70), 0x07);
}

TEST(Colours, MonochromeAttributes) {
  struct Case {
    std::uint8_t attribute;
    CellStyle style;
  };
  // Background colours such as 1Fh's blue vanish in monochrome, 70h and F0h are reverse video, and
  // a foreground of 1 or 9 turns into an underline on 7 or 15. 08h is as dark as 00h.
  for (const Case& c :
       {Case{0x07, {7, 0, false, false}}, Case{0x0F, {15, 0, false, false}}, Case{0x01, {7, 0, false, true}},
        Case{0x09, {15, 0, false, true}}, Case{0x70, {0, 7, false, false}}, Case{0x00, {0, 0, false, false}},
        Case{0x08, {0, 0, false, false}}, Case{0x1F, {15, 0, false, false}}, Case{0xF0, {0, 7, true, false}},
        Case{0x81, {7, 0, true, true}}}) {
    // Without the cast the attribute would print as a character.
    EXPECT_EQ(styleOf(c.attribute, true), c.style) << int(c.attribute);
  }
}

TEST(CursorShape, FromTheScanLines) {
  EXPECT_EQ(cursorShapeOf(6, 7, 8), CursorShape::underline);
  EXPECT_EQ(cursorShapeOf(0, 7, 8), CursorShape::block);
  EXPECT_EQ(cursorShapeOf(4, 7, 8), CursorShape::block);
  EXPECT_EQ(cursorShapeOf(0, 1, 8), CursorShape::bar);
  EXPECT_EQ(cursorShapeOf(11, 12, 14), CursorShape::underline);
}

TEST(ScreenWriter, AKeystrokeSendsOnlyTheCellAndTheCursor) {
  ScreenWriter writer(TerminalTraits{});
  ScreenFrame frame = blankFrame(0x17);
  frame.cursorVisible = true;
  frame.cursorRow = 11;
  frame.cursorColumn = 30;
  const std::string first = render(writer, frame);
  EXPECT_NE(first.find("\x1b[2J"), std::string::npos);
  EXPECT_EQ(render(writer, frame), "");  // nothing changed, nothing sent

  frame.cells[11 * 80 + 30].character = 'a';
  frame.cursorColumn = 31;
  // The cursor was at the field already: the character is all it takes.
  EXPECT_EQ(render(writer, frame), "a");

  frame.cells[11 * 80 + 40] = {'b', 0x1E};
  frame.cursorColumn = 41;
  // Printing 'a' left the cursor at column 31, so nine steps right reach column 40. The background
  // is blue in both 17h and 1Eh, so it isn't sent again, and printing 'b' leaves the cursor at 41,
  // where the frame wants it.
  EXPECT_EQ(render(writer, frame), "\x1b[9C\x1b[93mb");  // only the changed colour code
}

TEST(ScreenWriter, CodePageAndTrueColour) {
  TerminalTraits traits;
  traits.colours = ColourDepth::direct;
  ScreenWriter writer(traits);
  ScreenFrame frame = blankFrame();
  render(writer, frame);
  frame.cells[0] = {0xC9, 0x1F};
  // 1Fh is palette white on blue 0000AAh, hence 170, and C9h goes out as the UTF-8 bytes of
  // U+2554.
  EXPECT_EQ(render(writer, frame), "\x1b[H\x1b[38;2;255;255;255;48;2;0;0;170m\xE2\x95\x94");
}

TEST(ScreenWriter, MouseCursorIsAnInvertedCellNeverStored) {
  ScreenWriter writer(TerminalTraits{});
  ScreenFrame frame = blankFrame(0x17);
  render(writer, frame);
  frame.mouseVisible = true;
  frame.mouseRow = 2;
  frame.mouseColumn = 3;
  // 17h inverted is 60h: black on brown.
  EXPECT_EQ(render(writer, frame), "\x1b[3;4H\x1b[30;43m ");
  frame.mouseVisible = false;
  // The space just printed left the cursor on the same row one column further on, so a column
  // address is enough. The cell's own 17h comes back because the inversion never reached the
  // frame.
  EXPECT_EQ(render(writer, frame), "\x1b[4G\x1b[37;44m ");
}

TEST(ScreenWriter, ASmallTerminalSaysWhatItNeedsAndALargeOneCentres) {
  TerminalTraits small;
  small.width = 60;
  small.height = 18;
  ScreenWriter writer(small);
  ScreenFrame frame = blankFrame();
  frame.cells[5 * 80 + 50] = {'X', 0x07};
  frame.cursorVisible = true;
  const std::string notice = render(writer, frame);
  EXPECT_TRUE(writer.tooSmall());
  EXPECT_NE(notice.find("needs 80 x 25; this terminal is 60 x 18."), std::string::npos) << notice;
  // The frame's own cells are held back while the notice shows.
  EXPECT_EQ(notice.find('X'), std::string::npos);
  EXPECT_NE(notice.find("\x1b[?25l"), std::string::npos);
  frame.cells[0] = {'Y', 0x07};
  EXPECT_EQ(render(writer, frame), "");  // the program runs on; the notice stays

  writer.resize(100, 30);  // now larger: centred, repainted
  const std::string centred = render(writer, frame);
  EXPECT_FALSE(writer.tooSmall());
  // Half the spare room, rounded down, goes before the screen: (30 - 25) / 2 is 2 and (100 - 80) /
  // 2 is 10.
  EXPECT_EQ(writer.originRow(), 2);
  EXPECT_EQ(writer.originColumn(), 10);
  EXPECT_NE(centred.find("\x1b[2J"), std::string::npos);
  // Row 5 starts at the terminal's row 8, column 11 (from 1); X is at 61.
  const auto rowStart = centred.find("\x1b[8;11H");
  ASSERT_NE(rowStart, std::string::npos);
  EXPECT_NE(centred.find("\x1b[61GX", rowStart), std::string::npos);
}

TEST(ScreenWriter, SynchronizedOutputWrapsAFrame) {
  TerminalTraits traits;
  traits.syncOutput = true;
  ScreenWriter writer(traits);
  ScreenFrame frame = blankFrame();
  render(writer, frame);
  frame.cells[0].character = 'z';
  const std::string out = render(writer, frame);
  // Searching backwards from position 0 can match only at the start, so this checks that the frame
  // opens with the sequence.
  EXPECT_EQ(out.rfind("\x1b[?2026h", 0), 0U);
  EXPECT_NE(out.find("\x1b[?2026l"), std::string::npos);
  // An unchanged frame must not send even an empty begin and end pair.
  EXPECT_EQ(render(writer, frame), "");
}

TEST(ScreenWriter, CursorShapeAndVisibility) {
  ScreenWriter writer(TerminalTraits{});
  ScreenFrame frame = blankFrame();
  frame.cursorVisible = true;
  frame.cursorShape = CursorShape::block;
  EXPECT_NE(render(writer, frame).find("\x1b[1 q\x1b[?25h"), std::string::npos);
  frame.cursorVisible = false;
  EXPECT_EQ(render(writer, frame), "\x1b[?25l");

  TerminalTraits vt;
  vt.linuxConsole = true;
  ScreenWriter console(vt);
  frame.cursorVisible = true;
  frame.cursorShape = CursorShape::underline;
  // The Linux console takes its cursor shape through this private sequence, not the one ending in
  // "q" expected above.
  EXPECT_NE(render(console, frame).find("\x1b[?2c"), std::string::npos);
}

}  // namespace
}  // namespace fieldbox::console
