// The text screen drawn dot for dot as the VGA draws it.
#include "fieldbox/kit/screen_image.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

#include "fieldbox/kit/palette.hpp"
#include "frame/vector_width.hpp"

namespace fieldbox::kit {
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
constexpr std::uint8_t kNonShapeBits = 0xE0;

constexpr std::uint16_t kVirtualUnitsAcross = 640;

std::size_t cellIndex(const ScreenSnapshot& screen, int row, int column) {
  return static_cast<std::size_t>(row) * screen.columns + static_cast<std::size_t>(column);
}
constexpr std::uint16_t kVirtualUnitsPerRow = 8;

struct Colours {
  std::uint8_t foreground;
  std::uint8_t background;
  bool underline;
  bool blink;
};

Colours colourAttribute(std::uint8_t attribute, const RenderOptions& options) {
  const auto background = static_cast<std::uint8_t>(attribute >> 4 & (options.brightBackground ? 0x0F : 0x07));
  return {static_cast<std::uint8_t>(attribute & 0x0F), background, false,
          !options.brightBackground && (attribute & kBlinkBit) != 0};
}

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
  screen.columns = static_cast<std::uint8_t>(video.columns() <= kMaxColumns / 2 ? kMaxColumns / 2 : kMaxColumns);
  if (!screen.text) return screen;
  const std::uint8_t page = video.activePage();
  const std::span<const std::uint8_t> memory = video.memory(video.textSegment());
  const std::size_t base = video.pageOffset(page);
  const std::size_t count = std::size_t{screen.columns} * kTextRows;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = base + i * 2;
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

BlinkPhase blinkPhaseAt(std::chrono::nanoseconds sinceStart) {
  const auto frame = static_cast<std::uint64_t>(std::chrono::duration<double>(sinceStart).count() * kFramesPerSecond);
  return {frame / kCursorBlinkFrames % 2 == 0, frame / kTextBlinkFrames % 2 == 0};
}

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
        if (bottom > kRaisedAbove) {
          --first;
          --last;
        }
      }
    }
  }
  if (first > last || first > bottom || first < 0) return {};
  return {true, static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(std::min(last, bottom))};
}

CellLook cellLook(const ScreenSnapshot& screen, int row, int column, const CursorLines& cursor, BlinkPhase phase,
                  const RenderOptions& options) {
  const Video::Cell cell = screen.cells[cellIndex(screen, row, column)];
  std::uint8_t character = cell.character;
  std::uint8_t attribute = cell.attribute;
  if (screen.mouseShown && screen.mouseRow == row && screen.mouseColumn == column) {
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
  look.cursorColour = colours.foreground;
  look.blinks = colours.blink;
  const bool hidden = colours.blink && !phase.textOn;
  look.foreground = hidden ? colours.background : colours.foreground;
  look.underline = colours.underline && !hidden;
  if (screen.cursorShown && cursor.shown && phase.cursorOn && screen.cursorRow == row &&
      screen.cursorColumn == column) {
    look.cursor = true;
    look.cursorFirst = cursor.first;
    look.cursorLast = cursor.last;
  }
  return look;
}

namespace {

// What drawing a cell needs, worked out from its look once.
struct CellPaint {
  const std::uint8_t* glyph;
  std::uint32_t background;
  std::uint32_t textDifference;    // the foreground XOR the background
  std::uint32_t cursorDifference;  // the cursor's colour XOR the background
  std::uint32_t solidLines;        // bit y: line y is all foreground (the underline or the cursor)
  std::uint32_t cursorLines;       // bit y: line y is the cursor's
  bool ninthRepeats;
};

// Fills the record in place: one built elsewhere and copied in would be
// written in small pieces and read back whole, which the processor cannot
// forward from its store queue and stalls on.
void prepare(const CellLook& look, const Font& font, const ScreenGeometry& geometry, CellPaint& cell) {
  cell.solidLines = 0;
  cell.cursorLines = 0;
  cell.glyph = font.glyph(look.character);
  cell.background = paletteColour(look.background);
  cell.textDifference = paletteColour(look.foreground) ^ cell.background;
  cell.cursorDifference = paletteColour(look.cursorColour) ^ cell.background;
  cell.ninthRepeats = look.character >= kFirstLineCharacter && look.character <= kLastLineCharacter;
  if (look.underline) cell.solidLines |= 1u << (geometry.cellHeight - kUnderlineFromBottom);
  if (look.cursor) {
    for (int y = look.cursorFirst; y <= look.cursorLast && y < geometry.cellHeight; ++y) cell.cursorLines |= 1u << y;
    cell.solidLines |= cell.cursorLines;
  }
}

// Eight pixels at a time, as the compiler's vectors give them (GCC and
// Clang on every target): a dot's pixel is the background XOR the
// difference to the foreground, ANDed with all ones under a set bit of
// the glyph's line.
using Pixels8 = std::uint32_t __attribute__((vector_size(32)));

// Eight dots of a glyph line into eight pixels. Vectors are passed by
// reference, so no call ever depends on how a target passes them.
inline void storeDots(std::uint32_t* at, unsigned bits, const Pixels8& select, const Pixels8& background,
                      const Pixels8& difference) {
  const Pixels8 set = static_cast<Pixels8>(((Pixels8{} + bits) & select) != 0);
  const Pixels8 pixels = background ^ (difference & set);
  std::memcpy(at, &pixels, sizeof pixels);
}

// Cells side by side from first on, each cellWidth pixels across and
// lines high, lines stride pixels apart.
template <int DotWidth>
inline void paintCells(const CellPaint* cells, int count, std::uint32_t* first, std::size_t stride, int lines) {
  constexpr int kCellWidth = kCellDots * DotWidth;
  constexpr Pixels8 kSelect = DotWidth == 1 ? Pixels8{0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}
                                            : Pixels8{0x80, 0x80, 0x40, 0x40, 0x20, 0x20, 0x10, 0x10};
  for (int c = 0; c < count; ++c) {
    const CellPaint& cell = cells[c];
    std::uint32_t* line = first + static_cast<std::ptrdiff_t>(c) * kCellWidth;
    if (DotWidth == 1 && cell.solidLines == 0) {
      // Most cells: glyph lines alone, in one colour pair. The record is
      // read once: the pixel stores might otherwise alias it, and each
      // line would load it again.
      const std::uint32_t backgroundPixel = cell.background;
      const std::uint32_t differencePixel = cell.textDifference;
      const std::uint8_t* const glyph = cell.glyph;
      const Pixels8 background = Pixels8{} + backgroundPixel;
      const Pixels8 difference = Pixels8{} + differencePixel;
      const std::uint32_t ninthBit = cell.ninthRepeats ? 1u : 0u;
      for (int y = 0; y < lines; ++y, line += stride) {
        const unsigned bits = glyph[y];
        storeDots(line, bits, kSelect, background, difference);
        line[8] = backgroundPixel ^ (differencePixel & (0u - (bits & ninthBit)));
      }
      continue;
    }
    for (int y = 0; y < lines; ++y, line += stride) {
      const bool solid = ((cell.solidLines >> y) & 1) != 0;
      const unsigned bits = solid ? 0xFFu : cell.glyph[y];
      const std::uint32_t difference = ((cell.cursorLines >> y) & 1) != 0 ? cell.cursorDifference : cell.textDifference;
      const std::uint32_t ninth =
          solid || (cell.ninthRepeats && (bits & 1) != 0) ? cell.background ^ difference : cell.background;
      const Pixels8 background = Pixels8{} + cell.background;
      const Pixels8 lineDifference = Pixels8{} + difference;
      storeDots(line, bits, kSelect, background, lineDifference);
      if constexpr (DotWidth == 1) {
        line[8] = ninth;
      } else {
        storeDots(line + 8, bits, Pixels8{0x08, 0x08, 0x04, 0x04, 0x02, 0x02, 0x01, 0x01}, background, lineDifference);
        line[16] = ninth;
        line[17] = ninth;
      }
    }
  }
}

void paintCellsPlain(const CellPaint* cells, int count, std::uint32_t* first, std::size_t stride, int lines,
                     int dotWidth) {
  if (dotWidth == 1) {
    paintCells<1>(cells, count, first, stride, lines);
  } else {
    paintCells<2>(cells, count, first, stride, lines);
  }
}

#if defined(__x86_64__) && defined(__GNUC__)
// With 32-byte vectors eight dots go in one store: the screen then takes
// hardly more stores than a copy of its pixels.
__attribute__((target("avx2"))) void paintCellsWide(const CellPaint* cells, int count, std::uint32_t* first,
                                                    std::size_t stride, int lines, int dotWidth) {
  if (dotWidth == 1) {
    paintCells<1>(cells, count, first, stride, lines);
  } else {
    paintCells<2>(cells, count, first, stride, lines);
  }
}

void paintCellsFastest(const CellPaint* cells, int count, std::uint32_t* first, std::size_t stride, int lines,
                       int dotWidth) {
  if (vectorWidthAvailable(VectorWidth::wide)) {
    paintCellsWide(cells, count, first, stride, lines, dotWidth);
  } else {
    paintCellsPlain(cells, count, first, stride, lines, dotWidth);
  }
}
#else
void paintCellsFastest(const CellPaint* cells, int count, std::uint32_t* first, std::size_t stride, int lines,
                       int dotWidth) {
  paintCellsPlain(cells, count, first, stride, lines, dotWidth);
}
#endif

std::uint32_t* cellPixels(PixelBuffer& out, const ScreenGeometry& geometry, int row, int column) {
  return out.pixels.data() + static_cast<std::size_t>(row * geometry.cellHeight) * static_cast<std::size_t>(out.width) +
         static_cast<std::size_t>(column * geometry.cellWidth);
}

// A whole text row of looks.
void drawRow(const CellLook* looks, int columns, const Font& font, const ScreenGeometry& geometry, int row,
             PixelBuffer& out) {
  std::array<CellPaint, kMaxColumns> cells;
  for (int c = 0; c < columns; ++c) prepare(looks[c], font, geometry, cells[static_cast<std::size_t>(c)]);
  paintCellsFastest(cells.data(), columns, cellPixels(out, geometry, row, 0), static_cast<std::size_t>(out.width),
                    geometry.cellHeight, geometry.dotWidth);
}

}  // namespace

void drawCell(const CellLook& look, const Font& font, const ScreenGeometry& geometry, int row, int column,
              PixelBuffer& out) {
  CellPaint cell;
  prepare(look, font, geometry, cell);
  paintCellsFastest(&cell, 1, cellPixels(out, geometry, row, column), static_cast<std::size_t>(out.width),
                    geometry.cellHeight, geometry.dotWidth);
}

void renderScreen(const ScreenSnapshot& screen, const Font& font, BlinkPhase phase, const RenderOptions& options,
                  PixelBuffer& out) {
  const ScreenGeometry geometry = geometryOf(screen, font);
  out.resize(geometry.width, geometry.height);
  if (!screen.text || font.height == 0) {
    std::fill(out.pixels.begin(), out.pixels.end(), paletteColour(kBlack));
    return;
  }
  const CursorLines cursor = cursorLines(screen.cursorStart, screen.cursorEnd, font.height);
  std::array<CellLook, kMaxColumns> looks;
  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < screen.columns; ++column) {
      looks[static_cast<std::size_t>(column)] = cellLook(screen, row, column, cursor, phase, options);
    }
    drawRow(looks.data(), screen.columns, font, geometry, row, out);
  }
}

struct FIELDBOX_INTERNAL ScreenPainter::Pass {
  const ScreenSnapshot& screen;
  const Font& font;
  BlinkPhase phase;
  const RenderOptions& options;
  PixelBuffer& out;
  ScreenGeometry geometry;
  CursorLines cursor;
  bool fresh;
  // The first and last column drawn on each row, -1 for none.
  std::array<int, kTextRows> firstChanged;
  std::array<int, kTextRows> lastChanged;
};

void ScreenPainter::paint(const ScreenSnapshot& screen, const Font& font, BlinkPhase phase,
                          const RenderOptions& options, PixelBuffer& out, std::vector<PixelRect>& dirty) {
  dirty.clear();
  const ScreenGeometry geometry = geometryOf(screen, font);
  const bool text = screen.text && font.height != 0;
  const bool fresh = restart(screen, geometry, text, options, out);
  if (fresh && !text) dirty.push_back({0, 0, geometry.width, geometry.height});
  if (!text) return;

  Pass pass{screen, font, phase, options, out, geometry, cursorLines(screen.cursorStart, screen.cursorEnd, font.height),
            fresh,  {},   {}};
  pass.firstChanged.fill(-1);
  pass.lastChanged.fill(-1);
  if (fresh) {
    paintAll(pass);
  } else {
    paintChanges(pass);
  }
  previous_ = screen;
  phase_ = phase;
  for (int row = 0; row < kTextRows; ++row) {
    const auto r = static_cast<std::size_t>(row);
    if (pass.firstChanged[r] < 0) continue;
    dirty.push_back({pass.firstChanged[r] * geometry.cellWidth, row * geometry.cellHeight,
                     (pass.lastChanged[r] - pass.firstChanged[r] + 1) * geometry.cellWidth, geometry.cellHeight});
  }
}

// A new geometry, a first paint or another way of drawing starts over;
// a graphics screen is drawn black at once. True when it started over.
bool ScreenPainter::restart(const ScreenSnapshot& screen, const ScreenGeometry& geometry, bool text,
                            const RenderOptions& options, PixelBuffer& out) {
  const std::size_t count = text ? std::size_t{screen.columns} * kTextRows : 0;
  const bool fresh = !valid_ || out.width != geometry.width || out.height != geometry.height || text != text_ ||
                     geometry.cellWidth != geometry_.cellWidth || geometry.cellHeight != geometry_.cellHeight ||
                     looks_.size() != count || screen.monochrome != previous_.monochrome ||
                     options.brightBackground != brightBackground_;
  if (!fresh) return false;
  out.resize(geometry.width, geometry.height);
  geometry_ = geometry;
  text_ = text;
  valid_ = true;
  brightBackground_ = options.brightBackground;
  looks_.assign(count, CellLook{});
  if (!text) {
    std::fill(out.pixels.begin(), out.pixels.end(), paletteColour(kBlack));
    previous_ = screen;
  }
  return true;
}

// Every cell, a row at a time.
void ScreenPainter::paintAll(Pass& pass) {
  const ScreenSnapshot& screen = pass.screen;
  for (int row = 0; row < kTextRows; ++row) {
    CellLook* looks = &looks_[cellIndex(screen, row, 0)];
    for (int column = 0; column < screen.columns; ++column) {
      looks[column] = cellLook(screen, row, column, pass.cursor, pass.phase, pass.options);
    }
    drawRow(looks, screen.columns, pass.font, pass.geometry, row, pass.out);
    cellsDrawn_ += screen.columns;
    pass.firstChanged[static_cast<std::size_t>(row)] = 0;
    pass.lastChanged[static_cast<std::size_t>(row)] = screen.columns - 1;
  }
}

// The cells whose character or attribute changed, those the cursor and the
// mouse cursor left and reached, and the blinking ones when the blink
// turns: each drawn again only if its look changed.
void ScreenPainter::paintChanges(Pass& pass) {
  const ScreenSnapshot& screen = pass.screen;
  const std::size_t rowBytes = std::size_t{screen.columns} * sizeof(Video::Cell);
  for (int row = 0; row < kTextRows; ++row) {
    const std::size_t start = cellIndex(screen, row, 0);
    if (std::memcmp(&screen.cells[start], &previous_.cells[start], rowBytes) == 0) continue;
    for (int column = 0; column < screen.columns; ++column) {
      const Video::Cell now = screen.cells[start + static_cast<std::size_t>(column)];
      const Video::Cell before = previous_.cells[start + static_cast<std::size_t>(column)];
      if (now.character != before.character || now.attribute != before.attribute) consider(pass, row, column);
    }
  }
  if (screen.cursorShown != previous_.cursorShown || screen.cursorRow != previous_.cursorRow ||
      screen.cursorColumn != previous_.cursorColumn || screen.cursorStart != previous_.cursorStart ||
      screen.cursorEnd != previous_.cursorEnd || pass.phase.cursorOn != phase_.cursorOn) {
    consider(pass, previous_.cursorRow, previous_.cursorColumn);
    consider(pass, screen.cursorRow, screen.cursorColumn);
  }
  if (screen.mouseShown != previous_.mouseShown || screen.mouseRow != previous_.mouseRow ||
      screen.mouseColumn != previous_.mouseColumn || screen.mouseScreenMask != previous_.mouseScreenMask ||
      screen.mouseCursorMask != previous_.mouseCursorMask) {
    consider(pass, previous_.mouseRow, previous_.mouseColumn);
    consider(pass, screen.mouseRow, screen.mouseColumn);
  }
  if (pass.phase.textOn != phase_.textOn) {
    const std::size_t count = std::size_t{screen.columns} * kTextRows;
    for (std::size_t i = 0; i < count; ++i) {
      if ((screen.cells[i].attribute & kBlinkBit) != 0) {
        consider(pass, static_cast<int>(i) / screen.columns, static_cast<int>(i) % screen.columns);
      }
    }
    consider(pass, screen.mouseRow, screen.mouseColumn);
  }
}

// One cell drawn again if its look is not the one shown.
void ScreenPainter::consider(Pass& pass, int row, int column) {
  const ScreenSnapshot& screen = pass.screen;
  if (row < 0 || row >= kTextRows || column < 0 || column >= screen.columns) return;
  const CellLook look = cellLook(screen, row, column, pass.cursor, pass.phase, pass.options);
  CellLook& shown = looks_[cellIndex(screen, row, column)];
  if (look == shown) return;
  shown = look;
  drawCell(look, pass.font, pass.geometry, row, column, pass.out);
  ++cellsDrawn_;
  const auto r = static_cast<std::size_t>(row);
  if (pass.firstChanged[r] < 0 || column < pass.firstChanged[r]) pass.firstChanged[r] = column;
  if (column > pass.lastChanged[r]) pass.lastChanged[r] = column;
}

MousePosition mousePositionAt(const ScreenSnapshot& screen, const ScreenGeometry& geometry, int x, int y) {
  const int px = std::clamp(x, 0, geometry.width - 1);
  const int py = std::clamp(y, 0, geometry.height - 1);
  MousePosition position;
  if (screen.text) {
    const auto column = static_cast<std::uint16_t>(px / geometry.cellWidth);
    const auto row = static_cast<std::uint16_t>(py / geometry.cellHeight);
    position.x = static_cast<std::uint16_t>(column * (kVirtualUnitsAcross / screen.columns));
    position.y = static_cast<std::uint16_t>(row * kVirtualUnitsPerRow);
    return position;
  }
  // Modes 4 and 5 are 320 pixels across, each two dots of the image and
  // two units of the driver; the 200 lines are doubled on the 400-line
  // image.
  const bool lowResolution = screen.mode == 4 || screen.mode == 5;
  position.x = static_cast<std::uint16_t>(lowResolution ? px / 2 * 2 : px);
  position.y = static_cast<std::uint16_t>(py / 2);
  return position;
}

}  // namespace fieldbox::kit
