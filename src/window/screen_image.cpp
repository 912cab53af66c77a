// The text screen drawn dot for dot as the VGA draws it.
#include "fieldbox/window/screen_image.hpp"

#include <algorithm>
#include <utility>

#include "fieldbox/console/screen_writer.hpp"

namespace fieldbox::window {
namespace {

// The line-drawing characters whose ninth dot repeats the eighth.
constexpr std::uint8_t kFirstLineCharacter = 0xC0;
constexpr std::uint8_t kLastLineCharacter = 0xDF;

// The monochrome colours on the palette: black, grey and white.
constexpr std::uint8_t kBlack = 0;
constexpr std::uint8_t kGrey = 7;
constexpr std::uint8_t kWhite = 15;
constexpr std::uint8_t kIntensity = 0x08;
constexpr std::uint8_t kBlinkBit = 0x80;

// Mode 7's underline location register: the underline is scan line 13 of
// the 16-line cell, the third from the bottom.
constexpr int kUnderlineFromBottom = 3;

// Lines the cursor emulation counts as the top of a cell: a cursor ending
// there is left alone.
constexpr std::uint8_t kTopLines = 3;
// The BIOS keeps the shapes it emulates one line off the bottom of cells
// taller than this.
constexpr std::uint8_t kRaisedAbove = 12;
constexpr std::uint8_t kShapeBits = 0x1F;
// A bit set among these three in either cursor byte turns the scaling in cursorLines off; the low
// five bits are then used as they are.
constexpr std::uint8_t kNonShapeBits = 0xE0;

// The mouse driver counts 640 units across whatever the column count, so a cell is 8 units wide at
// 80 columns and 16 at 40.
constexpr std::uint16_t kVirtualUnitsAcross = 640;
constexpr std::uint16_t kVirtualUnitsPerRow = 8;

// For each glyph byte, a mask of all ones under each of its eight dots.
constexpr std::array<std::array<std::uint32_t, 8>, 256> makeDotMasks() {
  std::array<std::array<std::uint32_t, 8>, 256> masks{};
  for (unsigned bits = 0; bits < 256; ++bits) {
    // Dot 0 is the leftmost and comes from bit 7, so 80h gives all ones for dot 0 alone.
    for (unsigned dot = 0; dot < 8; ++dot) masks[bits][dot] = ((bits >> (7 - dot)) & 1) != 0 ? 0xFFFFFFFFu : 0;
  }
  return masks;
}
constexpr auto kDotMasks = makeDotMasks();

// An attribute resolved to palette numbers. The blink flag says only that the text takes part in
// blinking; cellLook decides whether it is hidden now.
struct Colours {
  std::uint8_t foreground;
  std::uint8_t background;
  bool underline;
  bool blink;
};

// Bit 7 is the background's top bit or the blink flag, depending on brightBackground: 9Eh is 14 on
// 9 and steady with it, 14 on 1 and blinking without it.
Colours colourAttribute(std::uint8_t attribute, const RenderOptions& options) {
  const auto background = static_cast<std::uint8_t>(attribute >> 4 & (options.brightBackground ? 0x0F : 0x07));
  return {static_cast<std::uint8_t>(attribute & 0x0F), background, false,
          !options.brightBackground && (attribute & kBlinkBit) != 0};
}

// The order of the tests matters: 00h and 08h are invisible whatever the intensity, 70h is black
// on grey, and the rest is grey or white on black, so 17h looks like 07h. An underline needs
// foreground bits of 1 and background bits of 0, as in 01h or 09h.
Colours monochromeAttribute(std::uint8_t attribute, const RenderOptions& options) {
  const std::uint8_t fore = attribute & 0x07;
  const std::uint8_t back = attribute >> 4 & 0x07;
  const bool bit7 = (attribute & kBlinkBit) != 0;
  const bool blink = !options.brightBackground && bit7;
  if (fore == 0 && back == 0) return {kBlack, kBlack, false, blink};
  if (fore == 0 && back == 7) return {kBlack, options.brightBackground && bit7 ? kWhite : kGrey, false, blink};
  return {(attribute & kIntensity) != 0 ? kWhite : kGrey, kBlack, fore == 1 && back == 0, blink};
}

}  // namespace

// Old pixels stay at their index, so after a change of width they no longer line up; both callers
// here repaint the whole image then.
void PixelBuffer::resize(int newWidth, int newHeight) {
  width = newWidth;
  height = newHeight;
  pixels.resize(static_cast<std::size_t>(newWidth) * static_cast<std::size_t>(newHeight));
}

ScreenSnapshot captureScreen(EmulatedPc& pc) {
  const Video& video = std::as_const(pc.video());
  ScreenSnapshot screen;
  screen.mode = video.mode();
  screen.text = video.textMode();
  screen.monochrome = screen.mode == kMonochromeMode;
  // Settles on one of two column counts, because the cell index, the dot width and the mouse
  // scaling are all worked out from it.
  screen.columns = static_cast<std::uint8_t>(video.columns() <= kMaxColumns / 2 ? kMaxColumns / 2 : kMaxColumns);
  // In graphics modes the cells, cursor and mouse keep their defaults: the renderers paint such a
  // screen black, and mousePositionAt needs only the mode.
  if (!screen.text) return screen;
  const std::uint8_t page = video.activePage();
  const std::span<const std::uint8_t> memory = video.memory(video.textSegment());
  const std::size_t base = video.pageOffset(page);
  const std::size_t count = std::size_t{screen.columns} * kTextRows;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = base + i * 2;
    // Characters and attributes alternate in memory, two bytes a cell. A cell that would run past
    // the end becomes a grey-on-black space instead of a read outside the span.
    screen.cells[i] = at + 1 < memory.size() ? Video::Cell{memory[at], memory[at + 1]} : Video::Cell{' ', 0x07};
  }
  const CursorInfo cursor = video.cursor(page);
  screen.cursorShown = (cursor.startLine & kCursorHidden) == 0;
  screen.cursorRow = cursor.row;
  screen.cursorColumn = cursor.column;
  screen.cursorStart = cursor.startLine;
  screen.cursorEnd = cursor.endLine;

  const MouseDriver& mouse = std::as_const(pc.mouseDriver());
  screen.mouseShown = mouse.cursorVisible();
  const MousePosition position = mouse.position();
  screen.mouseColumn = static_cast<std::uint8_t>(position.x / (kVirtualUnitsAcross / screen.columns));
  screen.mouseRow = static_cast<std::uint8_t>(position.y / kVirtualUnitsPerRow);
  return screen;
}

// Each phase counts whole periods of its own since the start, and an even count means shown, so
// both begin shown.
BlinkPhase blinkPhaseAt(std::chrono::nanoseconds sinceStart) {
  const auto frame = static_cast<std::uint64_t>(std::chrono::duration<double>(sinceStart).count() * kFramesPerSecond);
  return {frame / kCursorBlinkFrames % 2 == 0, frame / kTextBlinkFrames % 2 == 0};
}

// The time left until the cursor next changes phase. The conversion cuts off fractions of a
// nanosecond, and the one added keeps a wait of this length from ending just short of the change.
std::chrono::nanoseconds untilNextBlink(std::chrono::nanoseconds sinceStart) {
  const double seconds = std::chrono::duration<double>(sinceStart).count();
  const auto frame = static_cast<std::uint64_t>(seconds * kFramesPerSecond);
  const std::uint64_t next = (frame / kCursorBlinkFrames + 1) * kCursorBlinkFrames;
  const double left = static_cast<double>(next) / kFramesPerSecond - seconds;
  return std::chrono::nanoseconds(static_cast<std::int64_t>(left * 1e9) + 1);
}

ScreenGeometry geometryOf(const ScreenSnapshot& screen, const Font& font) {
  ScreenGeometry geometry;
  if (!screen.text) {
    geometry.width = kGraphicsWidth;
    geometry.height = kGraphicsHeight;
    return geometry;
  }
  // Half the columns get dots twice as wide, so both text widths fill an image of the same width.
  geometry.dotWidth = screen.columns <= kMaxColumns / 2 ? 2 : 1;
  geometry.cellWidth = kCellDots * geometry.dotWidth;
  geometry.cellHeight = font.height;
  geometry.width = geometry.cellWidth * screen.columns;
  geometry.height = geometry.cellHeight * kTextRows;
  return geometry;
}

// The VGA BIOS takes a shape as meant for an older adapter's smaller cell
// and redraws it in proportion: a thin cursor at the bottom keeps its
// thickness and sits one line above the bottom, a tall one reaches the
// bottom (from the middle when it started below the top lines), and one
// that ends within the top lines is left as it is. On the VGA itself a
// start below the end shows no cursor.
CursorLines cursorLines(std::uint8_t startLine, std::uint8_t endLine, std::uint8_t cellHeight) {
  if ((startLine & kCursorHidden) != 0 || cellHeight == 0) return {};
  int first = startLine & kShapeBits;
  int last = endLine & kShapeBits;
  const int bottom = cellHeight - 1;
  if ((startLine & kNonShapeBits) == 0 && (endLine & kNonShapeBits) == 0) {
    // An end above the start turns into a block down to the bottom: 7-2 becomes 2-15. With an end
    // of 0 the start stays below it, and the last check gives no cursor.
    if (last < first) {
      if (last != 0) {
        first = last;
        last = bottom;
      }
    } else if (last > kTopLines) {
      if (first + 2 < last) {
        if (first > 2) first = (bottom + 1) / 2;
        last = bottom;
      } else {
        first = first - last + bottom;
        last = bottom;
        // Both lines move, so the thickness holds. A shape already meant for a 16-line cell comes
        // through unchanged: 13-14 goes to 14-15 and is raised back to 13-14.
        if (bottom > kRaisedAbove) {
          --first;
          --last;
        }
      }
    }
  }
  // Very small cells can make first negative: 6-8 on a one-line cell gives -2, which must not
  // reach the unsigned cast below.
  if (first > last || first > bottom || first < 0) return {};
  return {true, static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(std::min(last, bottom))};
}

std::uint32_t paletteColour(std::uint8_t colour) { return console::vgaColour(colour); }

// Resolves a cell to what is visible at this moment, so that paint can compare it with the look
// last drawn and skip the cell if they match.
CellLook cellLook(const ScreenSnapshot& screen, int row, int column, const CursorLines& cursor, BlinkPhase phase,
                  const RenderOptions& options) {
  const Video::Cell cell = screen.cells[static_cast<std::size_t>(row * screen.columns + column)];
  std::uint8_t character = cell.character;
  std::uint8_t attribute = cell.attribute;
  if (screen.mouseShown && screen.mouseRow == row && screen.mouseColumn == column) {
    // The pointer alters the cell's word, attribute in the high byte: masks 77FFh and 7700h turn
    // 0741h into 7041h, the same letter in reverse. This comes before the attribute is decoded, so
    // the monochrome and blink rules apply to the result.
    const auto word =
        static_cast<std::uint16_t>(((attribute << 8 | character) & screen.mouseScreenMask) ^ screen.mouseCursorMask);
    character = static_cast<std::uint8_t>(word & 0xFF);
    attribute = static_cast<std::uint8_t>(word >> 8);
  }
  const Colours colours =
      screen.monochrome ? monochromeAttribute(attribute, options) : colourAttribute(attribute, options);
  CellLook look;
  look.character = character;
  look.background = colours.background;
  // Kept apart from the foreground, which takes the background's colour while blinking text is
  // hidden; the cursor still shows over such text.
  look.cursorColour = colours.foreground;
  const bool hidden = colours.blink && !phase.textOn;
  look.foreground = hidden ? colours.background : colours.foreground;
  look.underline = colours.underline && !hidden;
  if (screen.cursorShown && cursor.shown && phase.cursorOn && screen.cursorRow == row &&
      screen.cursorColumn == column) {
    // The lines are set only while the cursor is drawn, so a new shape causes no redraw during the
    // off phase.
    look.cursor = true;
    look.cursorFirst = cursor.first;
    look.cursorLast = cursor.last;
  }
  return look;
}

// The buffer must already have the geometry's size and the glyph one byte for each line of the
// cell, since the pointers are stepped without bounds checks.
void drawCell(const CellLook& look, const Font& font, const ScreenGeometry& geometry, int row, int column,
              PixelBuffer& out) {
  const std::uint32_t background = paletteColour(look.background);
  // Background XOR difference gives the text colour and background XOR zero the background, so
  // masking the difference picks the colour of each dot without a branch.
  const std::uint32_t textDifference = paletteColour(look.foreground) ^ background;
  const std::uint32_t cursorDifference = paletteColour(look.cursorColour) ^ background;
  const bool ninthRepeats = look.character >= kFirstLineCharacter && look.character <= kLastLineCharacter;
  const int underlineLine = geometry.cellHeight - kUnderlineFromBottom;
  const std::uint8_t* glyph = font.glyph(look.character);
  const auto width = static_cast<std::size_t>(out.width);
  std::uint32_t* line = out.pixels.data() + static_cast<std::size_t>(row * geometry.cellHeight) * width +
                        static_cast<std::size_t>(column * geometry.cellWidth);
  for (int y = 0; y < geometry.cellHeight; ++y, line += width) {
    unsigned bits = glyph[y];
    bool ninth = ninthRepeats && (bits & 1) != 0;
    std::uint32_t difference = textDifference;
    if (look.underline && y == underlineLine) {
      bits = 0xFF;
      ninth = true;
    }
    // Tested after the underline, so the cursor's colour wins where both fall on the same line.
    if (look.cursor && y >= look.cursorFirst && y <= look.cursorLast) {
      bits = 0xFF;
      ninth = true;
      difference = cursorDifference;
    }
    const std::array<std::uint32_t, 8>& masks = kDotMasks[bits];
    const std::uint32_t ninthPixel = ninth ? background ^ difference : background;
    if (geometry.dotWidth == 1) {
      for (int dot = 0; dot < 8; ++dot) line[dot] = background ^ (difference & masks[static_cast<std::size_t>(dot)]);
      line[8] = ninthPixel;
    } else {
      for (int dot = 0; dot < 8; ++dot) {
        const std::uint32_t pixel = background ^ (difference & masks[static_cast<std::size_t>(dot)]);
        line[dot * 2] = pixel;
        line[dot * 2 + 1] = pixel;
      }
      line[16] = ninthPixel;
      line[17] = ninthPixel;
    }
  }
}

// Draws every cell and keeps nothing between calls, unlike ScreenPainter::paint, which builds on
// its previous picture.
void renderScreen(const ScreenSnapshot& screen, const Font& font, BlinkPhase phase, const RenderOptions& options,
                  PixelBuffer& out) {
  const ScreenGeometry geometry = geometryOf(screen, font);
  out.resize(geometry.width, geometry.height);
  if (!screen.text || font.height == 0) {
    std::fill(out.pixels.begin(), out.pixels.end(), paletteColour(kBlack));
    return;
  }
  const CursorLines cursor = cursorLines(screen.cursorStart, screen.cursorEnd, font.height);
  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < screen.columns; ++column) {
      drawCell(cellLook(screen, row, column, cursor, phase, options), font, geometry, row, column, out);
    }
  }
}

// Redraws only the cells whose look changed since the last call and lists their areas in dirty. It
// relies on the buffer still holding what it drew before, so callers must pass the same one,
// unaltered, each time.
void ScreenPainter::paint(const ScreenSnapshot& screen, const Font& font, BlinkPhase phase,
                          const RenderOptions& options, PixelBuffer& out, std::vector<PixelRect>& dirty) {
  dirty.clear();
  const ScreenGeometry geometry = geometryOf(screen, font);
  const bool text = screen.text && font.height != 0;
  const std::size_t count = text ? std::size_t{screen.columns} * kTextRows : 0;
  const bool fresh = !valid_ || out.width != geometry.width || out.height != geometry.height || text != text_ ||
                     geometry.cellWidth != geometry_.cellWidth || geometry.cellHeight != geometry_.cellHeight ||
                     looks_.size() != count;
  if (fresh) {
    out.resize(geometry.width, geometry.height);
    geometry_ = geometry;
    text_ = text;
    valid_ = true;
    looks_.assign(count, CellLook{});
    if (!text) {
      std::fill(out.pixels.begin(), out.pixels.end(), paletteColour(kBlack));
      dirty.push_back({0, 0, geometry.width, geometry.height});
      return;
    }
  }
  // The fresh pass has already painted the image black, so nothing is dirty.
  if (!text) return;
  const CursorLines cursor = cursorLines(screen.cursorStart, screen.cursorEnd, font.height);
  for (int row = 0; row < kTextRows; ++row) {
    int firstChanged = -1;
    int lastChanged = -1;
    for (int column = 0; column < screen.columns; ++column) {
      const CellLook look = cellLook(screen, row, column, cursor, phase, options);
      CellLook& shown = looks_[static_cast<std::size_t>(row * screen.columns + column)];
      // After a fresh pass the stored looks are defaults that were never drawn, so a match with
      // them must not skip the cell.
      if (!fresh && look == shown) continue;
      shown = look;
      drawCell(look, font, geometry, row, column, out);
      ++cellsDrawn_;
      if (firstChanged < 0) firstChanged = column;
      lastChanged = column;
    }
    // One rectangle a row, from the first changed cell to the last: changes in columns 3 and 10
    // give one eight cells wide, the unchanged cells between them included.
    if (firstChanged >= 0) {
      dirty.push_back({firstChanged * geometry.cellWidth, row * geometry.cellHeight,
                       (lastChanged - firstChanged + 1) * geometry.cellWidth, geometry.cellHeight});
    }
  }
}

// Turns an image pixel into the driver's units, with points outside the image pulled to its edge.
// The geometry must belong to this screen and have a height above zero, as the clamps and
// divisions depend on it.
MousePosition mousePositionAt(const ScreenSnapshot& screen, const ScreenGeometry& geometry, int x, int y) {
  const int px = std::clamp(x, 0, geometry.width - 1);
  const int py = std::clamp(y, 0, geometry.height - 1);
  MousePosition position;
  if (screen.text) {
    const auto column = static_cast<std::uint16_t>(px / geometry.cellWidth);
    const auto row = static_cast<std::uint16_t>(py / geometry.cellHeight);
    // Gives the cell's left edge, which captureScreen divides back to the same column: column 11
    // of 80 becomes 88, and 88 / 8 is 11.
    position.x = static_cast<std::uint16_t>(column * (kVirtualUnitsAcross / screen.columns));
    position.y = static_cast<std::uint16_t>(row * kVirtualUnitsPerRow);
    return position;
  }
  // Modes 4 and 5 are 320 pixels across, each two dots of the image and
  // two units of the driver; the 200 lines are doubled on the 400-line
  // image.
  const bool lowResolution = screen.mode == 4 || screen.mode == 5;
  // Rounds down to an even unit, so 101 becomes 100 and both dots of a wide pixel report one
  // position.
  position.x = static_cast<std::uint16_t>(lowResolution ? px / 2 * 2 : px);
  position.y = static_cast<std::uint16_t>(py / 2);
  return position;
}

}  // namespace fieldbox::window
