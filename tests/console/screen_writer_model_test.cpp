// The writer's bytes applied to a model terminal: after every frame the
// terminal must show that frame, cell for cell, whatever the terminal can
// do, and the rows it moves with a scroll must end as a full repaint
// leaves them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>

#include "console/screen_writer.hpp"
#include "fieldbox/kit/cp437.hpp"
#include "fieldbox/kit/palette.hpp"
#include "terminal_model.hpp"

namespace fieldbox::console {
namespace {

using Rendition = TerminalModel::Rendition;

// What a cell's attribute looks like on a terminal of this depth.
Rendition expectedRendition(std::uint8_t attribute, bool monochrome, ColourDepth depth) {
  const CellStyle style = styleOf(attribute, monochrome);
  Rendition r;
  r.blink = style.blink;
  r.underline = style.underline;
  switch (depth) {
    case ColourDepth::direct:
      r.foreground = TerminalModel::kDirect | static_cast<std::int32_t>(kit::paletteColour(style.foreground));
      r.background = TerminalModel::kDirect | static_cast<std::int32_t>(kit::paletteColour(style.background));
      break;
    case ColourDepth::sixteen:
      r.foreground = ansiColour(style.foreground);
      r.background = ansiColour(style.background);
      break;
    case ColourDepth::eight:
      r.foreground = ansiColour(style.foreground & 7);
      r.background = ansiColour(style.background & 7);
      r.bold = style.foreground >= 8;
      break;
    case ColourDepth::none: {
      // Dark on light is reverse video.
      const auto light = [](std::uint8_t colour) {
        const std::uint32_t rgb = kit::paletteColour(colour);
        return 299 * ((rgb >> 16) & 0xFF) + 587 * ((rgb >> 8) & 0xFF) + 114 * (rgb & 0xFF);
      };
      r.reverse = light(style.background) > light(style.foreground);
      r.bold = !r.reverse && style.foreground >= 8;
      break;
    }
  }
  return r;
}

char32_t expectedCharacter(std::uint8_t character, const TerminalTraits& traits) {
  switch (traits.lineDrawing) {
    case LineDrawing::unicode: return kit::cp437ToUnicode(character);
    case LineDrawing::alternateSet: {
      const char letter = kit::lineDrawingLetter(character);
      const char drawn = letter != 0 ? traits.alternateCharacters[static_cast<unsigned char>(letter)] : '\0';
      return drawn != 0 ? TerminalModel::lineDrawing(drawn) : static_cast<char32_t>(kit::asciiLookAlike(character));
    }
    case LineDrawing::ascii: return static_cast<char32_t>(kit::asciiLookAlike(character));
  }
  return U'?';
}

// The first cell where the model differs from the frame, or success.
::testing::AssertionResult showsFrame(const TerminalModel& model, const ScreenFrame& frame,
                                      const ScreenWriter& writer) {
  const TerminalTraits& traits = writer.traits();
  for (int row = 0; row < frame.rows; ++row) {
    for (int column = 0; column < frame.columns; ++column) {
      ScreenCell cell = frame.cells[static_cast<std::size_t>(row) * frame.columns + static_cast<std::size_t>(column)];
      if (frame.mouseVisible && frame.mouseRow == row && frame.mouseColumn == column) {
        cell.attribute = mouseCursorAttribute(cell.attribute);
      }
      const auto& shown = model.at(writer.originRow() + row, writer.originColumn() + column);
      const Rendition want = expectedRendition(cell.attribute, frame.monochrome, traits.colours);
      const char32_t character = expectedCharacter(cell.character, traits);
      bool same = shown.character == character && shown.rendition.background == want.background &&
                  shown.rendition.underline == want.underline && shown.rendition.reverse == want.reverse;
      if (character != U' ') same = same && shown.rendition == want;
      if (!same) {
        return ::testing::AssertionFailure()
               << "row " << row << " column " << column << ": " << cell << " shows as U+" << std::hex
               << static_cast<unsigned>(shown.character) << " foreground " << shown.rendition.foreground
               << " background " << shown.rendition.background << ", want U+" << static_cast<unsigned>(character)
               << " foreground " << want.foreground << " background " << want.background;
      }
    }
  }
  if (!model.unknown().empty()) return ::testing::AssertionFailure() << "unknown " << model.unknown().front();
  return ::testing::AssertionSuccess();
}

// A listing in a double box, as a ported program shows a file: a title,
// the box with 19 lines of the listing from first on, a status line.
constexpr int kListTop = 3;
constexpr int kListRows = 19;

// bar: a row that keeps a highlight while the lines move under it, as a
// picker's bar does, or -1 for none.
void drawListing(ScreenFrame& frame, int first, int bar = -1) {
  frame.cells.assign(80 * 25, ScreenCell{' ', 0x17});
  const auto put = [&](int row, int column, std::uint8_t character, std::uint8_t attribute) {
    frame.cells[static_cast<std::size_t>(row) * 80 + static_cast<std::size_t>(column)] = {character, attribute};
  };
  const auto text = [&](int row, int column, const std::string& s, std::uint8_t attribute) {
    for (std::size_t i = 0; i < s.size(); ++i) {
      put(row, column + static_cast<int>(i), static_cast<std::uint8_t>(s[i]), attribute);
    }
  };
  text(0, 2, "LISTING.TXT", 0x70);
  for (int column = 4; column < 76; ++column) {
    put(2, column, 0xCD, 0x1F);
    put(kListTop + kListRows, column, 0xCD, 0x1F);
  }
  put(2, 3, 0xC9, 0x1F);
  put(2, 76, 0xBB, 0x1F);
  put(kListTop + kListRows, 3, 0xC8, 0x1F);
  put(kListTop + kListRows, 76, 0xBC, 0x1F);
  for (int i = 0; i < kListRows; ++i) {
    const int row = kListTop + i;
    const int line = first + i;
    put(row, 3, 0xBA, 0x1F);
    put(row, 76, 0xBA, 0x1F);
    // Lines of varying length and colour, some with a shaded bar.
    std::string body = std::to_string(line) + ": " +
                       std::string(static_cast<std::size_t>(line * 7 % 50), static_cast<char>('a' + line % 26));
    text(row, 5, body, line % 3 == 0 ? 0x1E : 0x17);
    if (line % 5 == 0) {
      for (int column = 60; column < 70; ++column) put(row, column, 0xB1, 0x1A);
    }
  }
  text(24, 1, "Line " + std::to_string(first) + "    F1 Help  Esc Quit", 0x70);
  if (bar >= 0) {
    for (int column = 4; column < 76; ++column) {
      frame.cells[static_cast<std::size_t>(bar) * 80 + static_cast<std::size_t>(column)].attribute = 0x70;
    }
  }
}

TerminalTraits variant(int which) {
  TerminalTraits traits;
  switch (which) {
    case 0: break;  // xterm in UTF-8
    case 1:         // tmux: no back colour erase, no ECH
      traits.backColourErase = false;
      traits.eraseCharacters = false;
      break;
    case 2:  // a VT100 in the C locale
      traits.colours = ColourDepth::none;
      traits.lineDrawing = LineDrawing::alternateSet;
      for (const char letter : std::string("`afgjklmnopqrstuvwxyz{|}~")) {
        traits.alternateCharacters[static_cast<unsigned char>(letter)] = letter;
      }
      traits.alternateOn = "\x0e";
      traits.alternateOff = "\x0f";
      traits.backColourErase = false;
      traits.eraseCharacters = false;
      traits.columnAddress = false;
      traits.scrollCommands = false;
      traits.cursorShapes = false;
      traits.cursorVisibility = false;
      break;
    case 3:  // lines inserted and deleted, no scroll region
      traits.scrollRegion = false;
      break;
    case 4:  // a larger terminal: the screen centred, margins beside it
      traits.width = 100;
      traits.height = 30;
      break;
    case 5:  // the Linux console: eight colours, ASCII look-alikes
      traits.colours = ColourDepth::eight;
      traits.lineDrawing = LineDrawing::ascii;
      traits.scrollCommands = false;
      break;
    default: break;
  }
  return traits;
}

class ScrollThroughModel : public ::testing::TestWithParam<int> {};

TEST_P(ScrollThroughModel, EveryFrameShowsAsAFullRepaintLeavesIt) {
  const TerminalTraits traits = variant(GetParam());
  TerminalTraits noScroll = traits;
  noScroll.scrollRegion = false;
  noScroll.insertDeleteLines = false;
  ScreenWriter scrolling(traits);
  ScreenWriter repainting(noScroll);
  TerminalModel scrolled(traits.width, traits.height, traits.backColourErase,
                         traits.lineDrawing == LineDrawing::unicode);
  TerminalModel repainted(traits.width, traits.height, traits.backColourErase,
                          traits.lineDrawing == LineDrawing::unicode);
  // The host's setup designates the line-drawing set as G1 (enacs).
  scrolled.feed("\x1b)0");
  repainted.feed("\x1b)0");
  std::mt19937 random(GetParam() + 7);
  ScreenFrame frame;
  int first = 1;
  std::size_t scrollBytes = 0;
  std::size_t repaintBytes = 0;
  // Steps by one line most of the time, and by a few or by a page.
  constexpr std::array<int, 10> kSteps = {1, 1, 1, -1, 1, 3, -2, 1, 19, -1};
  for (int step = 0; step < 300; ++step) {
    const int move = kSteps[static_cast<std::size_t>(step) % kSteps.size()];
    first = std::max(1, first + move);
    // Some of the way with a highlight bar that stays on one row, which
    // splits the rows that move into two runs.
    drawListing(frame, first, (step / 40) % 2 == 1 ? kListTop + 9 : -1);
    if (step % 7 == 3) frame.cells[random() % frame.cells.size()] = {'#', 0x4F};
    frame.mouseVisible = step % 3 != 0;
    frame.mouseRow = static_cast<std::uint16_t>(random() % 25);
    frame.mouseColumn = static_cast<std::uint16_t>(random() % 80);
    frame.cursorVisible = step % 2 == 0;
    frame.cursorRow = static_cast<std::uint16_t>(kListTop + step % kListRows);
    frame.cursorColumn = 5;
    std::string out;
    scrolling.render(frame, out);
    scrolled.feed(out);
    if (move == 1 && step > 0) scrollBytes += out.size();
    out.clear();
    repainting.render(frame, out);
    repainted.feed(out);
    if (move == 1 && step > 0) repaintBytes += out.size();
    ASSERT_TRUE(showsFrame(scrolled, frame, scrolling)) << "with scrolls, step " << step;
    // Each scroll gives the whole screen back to scroll: whatever comes
    // next, a frame or the shell after the program, scrolls all of it.
    EXPECT_EQ(scrolled.scrollTop(), 0) << "step " << step;
    EXPECT_EQ(scrolled.scrollBottom(), traits.height - 1) << "step " << step;
    ASSERT_TRUE(showsFrame(repainted, frame, repainting)) << "without, step " << step;
    if (frame.cursorVisible) {
      EXPECT_EQ(scrolled.cursorRow(), scrolling.originRow() + frame.cursorRow);
      EXPECT_EQ(scrolled.cursorColumn(), scrolling.originColumn() + frame.cursorColumn);
    }
  }
  // A listing that moves by a line costs far less moved than sent again.
  EXPECT_LT(scrollBytes * 2, repaintBytes) << scrollBytes << " against " << repaintBytes;
}

INSTANTIATE_TEST_SUITE_P(Terminals, ScrollThroughModel, ::testing::Range(0, 6));

TEST(ScreenWriterModel, RandomFramesOnEveryKindOfTerminal) {
  for (int which = 0; which < 6; ++which) {
    const TerminalTraits traits = variant(which);
    ScreenWriter writer(traits);
    TerminalModel model(traits.width, traits.height, traits.backColourErase,
                        traits.lineDrawing == LineDrawing::unicode);
    model.feed("\x1b)0");
    std::mt19937 random(static_cast<unsigned>(which));
    ScreenFrame frame;
    frame.cells.assign(80 * 25, ScreenCell{' ', 0x07});
    for (int step = 0; step < 200; ++step) {
      // Runs of cells of all 256 characters in a few attributes, blanks
      // among them, and now and then whole rows copied up or down.
      static constexpr std::array<std::uint8_t, 6> kAttributes = {0x07, 0x17, 0x1F, 0x70, 0x4E, 0x0F};
      for (int n = 0; n < 12; ++n) {
        const std::size_t at = random() % frame.cells.size();
        const std::size_t length = random() % 20;
        const std::uint8_t attribute = kAttributes[random() % kAttributes.size()];
        const bool blanks = random() % 3 == 0;
        for (std::size_t i = at; i < std::min(at + length, frame.cells.size()); ++i) {
          frame.cells[i] = {blanks ? std::uint8_t{' '} : static_cast<std::uint8_t>(random() % 256), attribute};
        }
      }
      if (step % 5 == 0) {
        const int from = static_cast<int>(random() % 16);
        const int to = from + 1 + static_cast<int>(random() % 4);
        const std::vector<ScreenCell> rows(frame.cells.begin() + from * 80, frame.cells.begin() + (from + 5) * 80);
        std::copy(rows.begin(), rows.end(), frame.cells.begin() + to * 80);
      }
      std::string out;
      writer.render(frame, out);
      model.feed(out);
      ASSERT_TRUE(showsFrame(model, frame, writer)) << "terminal " << which << ", step " << step;
    }
  }
}

}  // namespace
}  // namespace fieldbox::console
