// The diffing writer: last frame against next frame, only changed cells.
#include "console/screen_writer.hpp"

#include <array>
#include <charconv>
#include <cstring>
#include <ostream>
#include <string_view>

#include "fieldbox/kit/cp437.hpp"
#include "fieldbox/kit/palette.hpp"

namespace fieldbox::console {
namespace {

// The PC numbers its colours blue, green, red (bit 0 blue); ANSI numbers
// them red, green, blue (bit 0 red).
constexpr std::array<std::uint8_t, 8> kPcToAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

// Runs of blanks shorter than this are cheaper to send than to erase.
constexpr std::uint16_t kShortestErase = 8;
// About what moving rows costs in bytes: a scroll region, the scroll and
// the region's end.
constexpr unsigned kScrollCost = 16;

// Rows of cells are compared, hashed and moved as bytes.
static_assert(sizeof(ScreenCell) == 2);

void appendNumber(std::string& out, unsigned value) {
  std::array<char, 8> digits{};
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  out.append(digits.data(), result.ptr);
}

// CSI n followed by the final byte, n left out where it is 1.
void appendCount(std::string& out, unsigned count, char final) {
  out.append("\x1b[");
  if (count != 1) appendNumber(out, count);
  out.push_back(final);
}

void appendColour(std::string& out, std::uint8_t colour, bool background, ColourDepth depth) {
  if (depth == ColourDepth::direct) {
    const std::uint32_t rgb = kit::paletteColour(colour);
    out.append(background ? "48;2;" : "38;2;");
    appendNumber(out, (rgb >> 16) & 0xFF);
    out.push_back(';');
    appendNumber(out, (rgb >> 8) & 0xFF);
    out.push_back(';');
    appendNumber(out, rgb & 0xFF);
    return;
  }
  const std::uint8_t ansi = ansiColour(colour);
  const unsigned base = background ? (ansi < 8 ? 40U : 100U - 8U) : (ansi < 8 ? 30U : 90U - 8U);
  appendNumber(out, base + ansi);
}

// How light a PC colour looks, for a terminal without colour.
unsigned lightness(std::uint8_t colour) {
  const std::uint32_t rgb = kit::paletteColour(colour);
  return 299 * ((rgb >> 16) & 0xFF) + 587 * ((rgb >> 8) & 0xFF) + 114 * (rgb & 0xFF);
}

bool blank(const ScreenCell& cell) { return cell.character == ' ' || cell.character == 0; }

std::uint64_t rowHash(const ScreenCell* cells, std::size_t count) {
  std::uint64_t hash = 0xCBF29CE484222325ULL;
  const auto* bytes = reinterpret_cast<const unsigned char*>(cells);
  for (std::size_t i = 0; i < count * sizeof(ScreenCell); ++i) hash = (hash ^ bytes[i]) * 0x100000001B3ULL;
  return hash;
}

unsigned differingCells(const ScreenCell* a, const ScreenCell* b, std::uint16_t columns) {
  unsigned count = 0;
  for (std::uint16_t c = 0; c < columns; ++c) count += a[c] == b[c] ? 0U : 1U;
  return count;
}

// The line a terminal too small for the screen shows: the longest that fits.
std::string sizeNotice(std::uint16_t columns, std::uint16_t rows, std::uint16_t width, std::uint16_t height) {
  std::string needed = std::to_string(columns);
  needed.append(" x ").append(std::to_string(rows));
  std::string has = std::to_string(width);
  has.append(" x ").append(std::to_string(height));
  std::string compact = std::to_string(columns);
  compact.append("x").append(std::to_string(rows));
  const std::array<std::array<std::string_view, 5>, 5> kForms = {{
      {"This screen needs a terminal of ", needed, "; this one is ", has, ". Make it larger."},
      {"The screen needs ", needed, "; this terminal is ", has, "."},
      {"Needs ", needed, ", has ", has, ""},
      {"Needs ", needed, "", "", ""},
      {compact, "", "", "", ""},
  }};
  for (const auto& form : kForms) {
    std::string text;
    for (const std::string_view part : form) text.append(part);
    if (text.size() <= width) return text;
  }
  return {};
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const ScreenCell& cell) {
  const auto flags = out.flags();
  out << std::hex << std::uppercase << "{character " << unsigned{cell.character} << "h, attribute "
      << unsigned{cell.attribute} << "h}";
  out.flags(flags);
  return out;
}

std::ostream& operator<<(std::ostream& out, const CellStyle& style) {
  return out << "{foreground " << unsigned{style.foreground} << ", background " << unsigned{style.background}
             << (style.blink ? ", blink" : "") << (style.underline ? ", underline" : "") << '}';
}

CellStyle styleOf(std::uint8_t attribute, bool monochrome) {
  CellStyle style;
  style.blink = (attribute & 0x80) != 0;
  const std::uint8_t fore = attribute & 0x07;
  const std::uint8_t back = (attribute >> 4) & 0x07;
  if (!monochrome) {
    style.foreground = attribute & 0x0F;
    style.background = back;
    return style;
  }
  // The monochrome display: 00h (and its intense and blinking forms) shows
  // nothing, 70h is reverse video, a foreground of 1 on black underlines,
  // everything else is normal or intense green-on-black, here grey.
  if (fore == 0 && back == 0) {
    style.foreground = 0;
    style.background = 0;
  } else if (fore == 0 && back == 7) {
    style.foreground = 0;
    style.background = 7;
  } else {
    style.foreground = (attribute & 0x08) != 0 ? 15 : 7;
    style.background = 0;
    style.underline = fore == 1 && back == 0;
  }
  return style;
}

// The driver's default text cursor: the cell ANDed with the screen mask
// 77FFh, then XORed with the cursor mask 7700h. The AND drops blink and
// intensity, so the cursor cell is always steady and dark on light.
std::uint8_t mouseCursorAttribute(std::uint8_t attribute) {
  return static_cast<std::uint8_t>((attribute & 0x77) ^ 0x77);
}

std::uint8_t ansiColour(std::uint8_t colour) {
  return static_cast<std::uint8_t>(kPcToAnsi[colour & 0x07] | (colour & 0x08));
}

CursorShape cursorShapeOf(std::uint8_t startLine, std::uint8_t endLine, std::uint8_t cellHeight) {
  const unsigned start = startLine & 0x1F;
  const unsigned end = endLine & 0x1F;
  // A start below the end wraps round on the adapter and fills the cell.
  if (start > end) return CursorShape::block;
  const unsigned covered = end - start + 1;
  if (covered * 2 >= cellHeight) return CursorShape::block;
  if (start * 2 >= cellHeight) return CursorShape::underline;
  return CursorShape::bar;
}

void ScreenWriter::resize(std::uint16_t width, std::uint16_t height) {
  traits_.width = width;
  traits_.height = height;
  invalidate();
}

void ScreenWriter::invalidate() {
  shown_.clear();
  shownColumns_ = 0;
  shownRows_ = 0;
  notice_ = false;
  cursorKnown_ = false;
  styleKnown_ = false;
  cursorStateKnown_ = false;
}

void ScreenWriter::repaintAll(std::string& out) {
  // Reset first so that the cleared margins take the terminal's own colours.
  out.append("\x1b[0m\x1b[2J");
  styleKnown_ = false;
  cursorKnown_ = false;
  if (traits_.lineDrawing == LineDrawing::alternateSet) {
    out.append(traits_.alternateOff);
    alternateSet_ = false;
  }
}

void ScreenWriter::placeCursor(std::string& out, std::uint16_t row, std::uint16_t column) {
  const unsigned terminalRow = originRow_ + row;
  const unsigned terminalColumn = originColumn_ + column;
  if (cursorKnown_ && terminalRow == cursorRow_ && terminalColumn == cursorColumn_) return;
  out.append("\x1b[");
  const bool sameRow = cursorKnown_ && terminalRow == cursorRow_;
  if (sameRow && terminalColumn > cursorColumn_ && terminalColumn - cursorColumn_ < 10 && terminalColumn >= 9) {
    appendNumber(out, terminalColumn - cursorColumn_);  // forward is shorter than an absolute column
    out.push_back('C');
  } else if (sameRow && traits_.columnAddress) {
    if (terminalColumn != 0) appendNumber(out, terminalColumn + 1);
    out.push_back('G');
  } else {
    if (terminalRow != 0 || terminalColumn != 0) appendNumber(out, terminalRow + 1);
    if (terminalColumn != 0) {
      out.push_back(';');
      appendNumber(out, terminalColumn + 1);
    }
    out.push_back('H');
  }
  cursorKnown_ = true;
  cursorRow_ = static_cast<std::uint16_t>(terminalRow);
  cursorColumn_ = static_cast<std::uint16_t>(terminalColumn);
}

ScreenWriter::Rendition ScreenWriter::renditionOf(const CellStyle& style) const {
  Rendition rendition;
  rendition.blink = style.blink;
  rendition.underline = style.underline;
  switch (traits_.colours) {
    case ColourDepth::direct:
    case ColourDepth::sixteen:
      rendition.foreground = style.foreground;
      rendition.background = style.background;
      break;
    case ColourDepth::eight:
      rendition.foreground = style.foreground & 0x07;
      rendition.background = style.background & 0x07;
      rendition.bold = (style.foreground & 0x08) != 0;
      break;
    case ColourDepth::none:
      // Light on dark is the terminal's own way round; dark on light is
      // reverse video, and an intense foreground is bold.
      rendition.foreground = 0;
      rendition.background = 0;
      rendition.reverse = lightness(style.background) > lightness(style.foreground);
      rendition.bold = !rendition.reverse && (style.foreground & 0x08) != 0;
      break;
  }
  return rendition;
}

void ScreenWriter::setStyle(std::string& out, const CellStyle& style) {
  const Rendition next = renditionOf(style);
  if (styleKnown_ && next == rendition_) return;
  // A terminal without colour may be a VT100, which has no codes that turn
  // one attribute off: it starts again from 0.
  const bool attributeOff =
      styleKnown_ && ((rendition_.bold && !next.bold) || (rendition_.blink && !next.blink) ||
                      (rendition_.underline && !next.underline) || (rendition_.reverse && !next.reverse));
  if (traits_.colours == ColourDepth::none && attributeOff) styleKnown_ = false;
  out.append("\x1b[");
  bool first = true;
  const auto separate = [&] {
    if (!first) out.push_back(';');
    first = false;
  };
  const auto attribute = [&](bool now, bool before, const char* on, const char* off) {
    if (styleKnown_ ? now == before : !now) return;
    separate();
    out.append(now ? on : off);
  };
  if (!styleKnown_) {
    out.push_back('0');
    first = false;
  }
  if (traits_.colours != ColourDepth::none) {
    if (!styleKnown_ || next.foreground != rendition_.foreground) {
      separate();
      appendColour(out, next.foreground, false, traits_.colours);
    }
    if (!styleKnown_ || next.background != rendition_.background) {
      separate();
      appendColour(out, next.background, true, traits_.colours);
    }
  }
  attribute(next.blink, rendition_.blink, "5", "25");
  attribute(next.underline, rendition_.underline, "4", "24");
  attribute(next.bold, rendition_.bold, "1", "22");
  attribute(next.reverse, rendition_.reverse, "7", "27");
  out.push_back('m');
  rendition_ = next;
  styleKnown_ = true;
}

void ScreenWriter::switchAlternateSet(std::string& out, bool on) {
  if (alternateSet_ == on) return;
  out.append(on ? traits_.alternateOn : traits_.alternateOff);
  alternateSet_ = on;
}

void ScreenWriter::putCharacter(std::string& out, std::uint8_t character) {
  switch (traits_.lineDrawing) {
    case LineDrawing::unicode:
      if (character >= 0x20 && character < 0x7F) {
        out.push_back(static_cast<char>(character));
      } else {
        kit::appendUtf8(out, kit::cp437ToUnicode(character));
      }
      return;
    case LineDrawing::alternateSet: {
      const char letter = kit::lineDrawingLetter(character);
      const char drawn = letter != 0 ? traits_.alternateCharacters[static_cast<unsigned char>(letter)] : '\0';
      switchAlternateSet(out, drawn != 0);
      out.push_back(drawn != 0 ? drawn : kit::asciiLookAlike(character));
      return;
    }
    case LineDrawing::ascii: out.push_back(kit::asciiLookAlike(character)); return;
  }
}

void ScreenWriter::putCell(std::string& out, const ScreenCell& cell) {
  setStyle(out, styleOf(cell.attribute, shownMonochrome_));
  putCharacter(out, cell.character);
  ++cursorColumn_;
  // After the last column the terminal waits to wrap: where it would put the
  // next character differs between terminals.
  if (cursorColumn_ >= traits_.width) cursorKnown_ = false;
}

void ScreenWriter::hideCursor(std::string& out) {
  if (traits_.cursorVisibility && (!cursorStateKnown_ || cursorShown_)) out.append("\x1b[?25l");
  cursorShown_ = false;
  cursorStateKnown_ = true;
}

void ScreenWriter::showCursor(std::string& out, const ScreenFrame& frame) {
  const bool visible = frame.cursorVisible && frame.cursorRow < frame.rows && frame.cursorColumn < frame.columns;
  if (!visible) {
    hideCursor(out);
    return;
  }
  placeCursor(out, frame.cursorRow, frame.cursorColumn);
  if (!cursorStateKnown_ || frame.cursorShape != shape_) {
    if (traits_.linuxConsole) {
      // The VT's own shapes: 2 underline, 4 lower half, 6 full block.
      static constexpr std::array<const char*, 3> kLinux = {"\x1b[?6c", "\x1b[?2c", "\x1b[?4c"};
      out.append(kLinux[static_cast<std::size_t>(frame.cursorShape)]);
    } else if (traits_.cursorShapes) {
      // The PC's hardware cursor blinks: the blinking forms 1, 3 and 5.
      static constexpr std::array<const char*, 3> kDecscusr = {"\x1b[1 q", "\x1b[3 q", "\x1b[5 q"};
      out.append(kDecscusr[static_cast<std::size_t>(frame.cursorShape)]);
    }
    shape_ = frame.cursorShape;
  }
  if (traits_.cursorVisibility && (!cursorStateKnown_ || !cursorShown_)) out.append("\x1b[?25h");
  cursorShown_ = true;
  cursorStateKnown_ = true;
}

// A frame of another size or adapter starts the terminal over: a terminal
// larger than the screen shows it centred.
void ScreenWriter::startOver(const ScreenFrame& frame, std::string& out) {
  notice_ = false;
  shownColumns_ = frame.columns;
  shownRows_ = frame.rows;
  shownMonochrome_ = frame.monochrome;
  const std::size_t cells = static_cast<std::size_t>(frame.columns) * frame.rows;
  shown_.assign(cells, ScreenCell{});
  rowKnown_.assign(frame.rows, 0);
  shownHashes_.assign(frame.rows, 0);
  shownHashKnown_.assign(frame.rows, 0);
  changed_.assign(frame.rows, 0);
  frameHashes_.assign(frame.rows, 0);
  originRow_ = static_cast<std::uint16_t>((traits_.height - frame.rows) / 2);
  originColumn_ = static_cast<std::uint16_t>((traits_.width - frame.columns) / 2);
  repaintAll(out);
}

// A terminal smaller than the screen would lose its right and bottom
// edges: it says what it needs instead, once for each size of screen.
void ScreenWriter::showNotice(const ScreenFrame& frame, std::string& out) {
  if (notice_ && noticeColumns_ == frame.columns && noticeRows_ == frame.rows) return;
  shown_.clear();
  shownColumns_ = 0;
  shownRows_ = 0;
  notice_ = true;
  noticeColumns_ = frame.columns;
  noticeRows_ = frame.rows;
  originRow_ = 0;
  originColumn_ = 0;
  repaintAll(out);
  const std::string text = sizeNotice(frame.columns, frame.rows, traits_.width, traits_.height);
  placeCursor(out, static_cast<std::uint16_t>((traits_.height - 1) / 2),
              static_cast<std::uint16_t>((traits_.width - text.size()) / 2));
  out.append(text);
  cursorKnown_ = false;
  hideCursor(out);
}

void ScreenWriter::prepareMouseRow(const ScreenFrame& frame) {
  mouseRowUsed_ = frame.mouseVisible && frame.mouseRow < frame.rows && frame.mouseColumn < frame.columns;
  if (!mouseRowUsed_) return;
  mouseRowIndex_ = frame.mouseRow;
  const auto start = frame.cells.begin() + static_cast<std::ptrdiff_t>(frame.mouseRow) * frame.columns;
  mouseRow_.assign(start, start + frame.columns);
  ScreenCell& cell = mouseRow_[frame.mouseColumn];
  cell.attribute = mouseCursorAttribute(cell.attribute);
}

// A row of the frame as the terminal is to show it.
const ScreenCell* ScreenWriter::displayed(const ScreenFrame& frame, std::uint16_t row) const {
  if (mouseRowUsed_ && row == mouseRowIndex_) return mouseRow_.data();
  return frame.cells.data() + static_cast<std::size_t>(row) * frame.columns;
}

bool ScreenWriter::rowShown(const ScreenFrame& frame, std::uint16_t row) const {
  return rowKnown_[row] != 0 &&
         std::memcmp(displayed(frame, row), &shown_[static_cast<std::size_t>(row) * shownColumns_],
                     shownColumns_ * sizeof(ScreenCell)) == 0;
}

// Rows of the last frame that reappear in this one moved up or down
// together, as in a listing that scrolls, are moved by the terminal itself
// where that is cheaper than sending them again, the longest such run of
// rows first. A row that stays while those around it move (a picker's
// highlight bar, with the list moving under it) splits them into runs:
// each is moved in turn, its own region, while moving one still pays. The
// record of what the terminal shows follows each move, so every run is
// found against the rows as they stand after the one before.
void ScreenWriter::scrollRows(const ScreenFrame& frame, std::string& out) {
  if (!traits_.scrollRegion && !traits_.insertDeleteLines) return;
  constexpr int kMostMoves = 4;
  for (int moves = 0; moves < kMostMoves; ++moves) {
    if (markChangedRows(frame) < 2) return;
    const MovedRun run = longestMovedRun(frame);
    if (run.length < 2 || !worthMoving(frame, run)) return;
    const int start = run.end - run.length + 1;
    const int top = run.shift > 0 ? start : start + run.shift;
    const int bottom = run.shift > 0 ? run.end + run.shift : run.end;
    moveRows(static_cast<std::uint16_t>(top), static_cast<std::uint16_t>(bottom), run.shift, out);
  }
}

// Notes which rows differ from what the terminal shows, and hashes those
// and the shown rows not hashed yet; gives the number that differ.
unsigned ScreenWriter::markChangedRows(const ScreenFrame& frame) {
  unsigned changedRows = 0;
  for (std::uint16_t r = 0; r < frame.rows; ++r) {
    changed_[r] = rowShown(frame, r) ? 0 : 1;
    changedRows += changed_[r];
  }
  if (changedRows < 2) return changedRows;
  for (std::uint16_t r = 0; r < frame.rows; ++r) {
    if (changed_[r] != 0) frameHashes_[r] = rowHash(displayed(frame, r), frame.columns);
    if (rowKnown_[r] != 0 && shownHashKnown_[r] == 0) {
      shownHashes_[r] = rowHash(&shown_[static_cast<std::size_t>(r) * frame.columns], frame.columns);
      shownHashKnown_[r] = 1;
    }
  }
  return changedRows;
}

// The longest run of changed rows that each stand, shifted by one
// distance, where the terminal shows them now.
ScreenWriter::MovedRun ScreenWriter::longestMovedRun(const ScreenFrame& frame) const {
  const int rows = frame.rows;
  const std::uint16_t columns = frame.columns;
  // Rows are counted signed so that a shift may point above the frame;
  // only rows inside it are looked up.
  const auto movedFrom = [&](int row, int from) {
    if (from < 0 || from >= rows) return false;
    const auto r = static_cast<std::size_t>(row);
    const auto f = static_cast<std::size_t>(from);
    return changed_[r] != 0 && rowKnown_[f] != 0 && frameHashes_[r] == shownHashes_[f] &&
           std::memcmp(displayed(frame, static_cast<std::uint16_t>(row)), &shown_[f * columns],
                       columns * sizeof(ScreenCell)) == 0;
  };
  MovedRun best;
  for (int distance = 1; distance < rows; ++distance) {
    for (const int shift : {distance, -distance}) {
      int run = 0;
      for (int r = 0; r < rows; ++r) {
        run = movedFrom(r, r + shift) ? run + 1 : 0;
        if (run > best.length) best = {run, r, shift};
      }
    }
  }
  return best;
}

// What a move saves, the moved rows' changed cells, against what it costs
// beyond the scroll itself: the rows it clears come again whole.
bool ScreenWriter::worthMoving(const ScreenFrame& frame, const MovedRun& run) const {
  const std::uint16_t columns = frame.columns;
  const int start = run.end - run.length + 1;
  const int top = run.shift > 0 ? start : start + run.shift;
  const int bottom = run.shift > 0 ? run.end + run.shift : run.end;
  const int distance = run.shift > 0 ? run.shift : -run.shift;
  const auto differing = [&](int r) {
    return differingCells(displayed(frame, static_cast<std::uint16_t>(r)),
                          &shown_[static_cast<std::size_t>(r) * columns], columns);
  };
  unsigned saved = 0;
  for (int r = start; r <= run.end; ++r) saved += differing(r);
  unsigned cost = kScrollCost;
  const int clearedFrom = run.shift > 0 ? bottom - distance + 1 : top;
  for (int r = clearedFrom; r < clearedFrom + distance; ++r) {
    cost += columns - (rowKnown_[static_cast<std::size_t>(r)] != 0 ? differing(r) : columns);
  }
  return saved > cost;
}

// Moves the terminal's rows top to bottom (of the frame) up by shift rows,
// or down for a negative shift, and the writer's record of them with it:
// the rows that come in clear are unknown.
void ScreenWriter::moveRows(std::uint16_t top, std::uint16_t bottom, int shift, std::string& out) {
  const auto distance = static_cast<std::uint16_t>(shift > 0 ? shift : -shift);
  const bool up = shift > 0;
  // The rows that come in are cleared in the current background where the
  // terminal erases in colour; beside a centred screen they must take the
  // terminal's own.
  if (traits_.width > shownColumns_) {
    out.append("\x1b[0m");
    styleKnown_ = false;
  }
  if (traits_.scrollRegion) {
    out.append("\x1b[");
    appendNumber(out, originRow_ + top + 1U);
    out.push_back(';');
    appendNumber(out, originRow_ + bottom + 1U);
    out.push_back('r');
    // Setting the region homes the cursor.
    cursorKnown_ = false;
    if (traits_.scrollCommands) {
      appendCount(out, distance, up ? 'S' : 'T');
    } else {
      placeCursor(out, up ? bottom : top, 0);
      for (std::uint16_t i = 0; i < distance; ++i) out.append(up ? "\n" : "\x1bM");
    }
    out.append("\x1b[r");
    cursorKnown_ = false;
  } else {
    // Lines deleted at one end of the rows and inserted at the other leave
    // everything outside them where it was.
    placeCursor(out, up ? top : static_cast<std::uint16_t>(bottom - distance + 1), 0);
    appendCount(out, distance, 'M');
    cursorKnown_ = false;
    placeCursor(out, up ? static_cast<std::uint16_t>(bottom - distance + 1) : top, 0);
    appendCount(out, distance, 'L');
    cursorKnown_ = false;
  }

  const std::size_t width = shownColumns_;
  const std::uint16_t kept = static_cast<std::uint16_t>(bottom - top + 1 - distance);
  const std::uint16_t to = up ? top : static_cast<std::uint16_t>(top + distance);
  const std::uint16_t from = up ? static_cast<std::uint16_t>(top + distance) : top;
  std::memmove(&shown_[to * width], &shown_[from * width], kept * width * sizeof(ScreenCell));
  std::memmove(&rowKnown_[to], &rowKnown_[from], kept);
  std::memmove(&shownHashes_[to], &shownHashes_[from], kept * sizeof(std::uint64_t));
  std::memmove(&shownHashKnown_[to], &shownHashKnown_[from], kept);
  const std::uint16_t cleared = up ? static_cast<std::uint16_t>(bottom - distance + 1) : top;
  for (std::uint16_t r = cleared; r < cleared + distance; ++r) {
    rowKnown_[r] = 0;
    shownHashKnown_[r] = 0;
  }
}

bool ScreenWriter::erasable(std::uint16_t column, std::uint16_t run) const {
  // Without back colour erase the terminal erases in its own background,
  // which is no PC colour.
  if (!traits_.backColourErase) return false;
  return originColumn_ + column + run == traits_.width || traits_.eraseCharacters;
}

std::uint16_t ScreenWriter::blankRun(const ScreenCell* cells, const ScreenCell* shown, bool known, std::uint16_t column,
                                     std::uint16_t columns) const {
  const ScreenCell first = cells[column];
  if (!blank(first)) return 0;
  // Erasing gives the background colour only: no underline, no blink, no
  // reverse video.
  const CellStyle style = styleOf(first.attribute, shownMonochrome_);
  if (style.underline || style.blink || renditionOf(style).reverse) return 0;
  std::uint16_t run = 0;
  for (std::uint16_t c = column; c < columns; ++c) {
    const ScreenCell cell = cells[c];
    if (cell.attribute != first.attribute || !blank(cell)) break;
    if (known && shown[c] == cell) break;
    ++run;
  }
  return run;
}

// One or two unchanged plain cells between the terminal's cursor and the
// next change are cheaper to send again than a cursor move. What the
// terminal shows between them is the frame's: unchanged, or just erased.
void ScreenWriter::resendGap(std::string& out, const ScreenCell* cells, std::uint16_t row, std::uint16_t column) {
  if (!cursorKnown_ || !styleKnown_ || alternateSet_ || cursorRow_ != originRow_ + row ||
      cursorColumn_ < originColumn_ || originColumn_ + column <= cursorColumn_ ||
      originColumn_ + column - cursorColumn_ > 2) {
    return;
  }
  const unsigned from = cursorColumn_ - originColumn_;
  for (unsigned c = from; c < column; ++c) {
    const ScreenCell& gap = cells[c];
    if (gap.character < 0x20 || gap.character >= 0x7F ||
        renditionOf(styleOf(gap.attribute, shownMonochrome_)) != rendition_) {
      return;
    }
  }
  for (unsigned c = from; c < column; ++c) {
    out.push_back(static_cast<char>(cells[c].character));
    ++cursorColumn_;
  }
}

// A long run of blanks is erased in its colour rather than sent: to the
// end of the line when it ends the terminal's line, else with ECH, which
// leaves the cursor where it is.
void ScreenWriter::eraseRun(const ScreenCell& blankCell, std::uint16_t column, std::uint16_t run, std::string& out) {
  setStyle(out, styleOf(blankCell.attribute, shownMonochrome_));
  if (originColumn_ + column + run == traits_.width) {
    out.append("\x1b[K");
  } else {
    out.append("\x1b[");
    appendNumber(out, run);
    out.push_back('X');
  }
}

// The changed cells of one row; then the row is known as it now is.
void ScreenWriter::renderRow(const ScreenFrame& frame, std::uint16_t row, std::string& out) {
  const ScreenCell* cells = displayed(frame, row);
  ScreenCell* shown = &shown_[static_cast<std::size_t>(row) * shownColumns_];
  const bool known = rowKnown_[row] != 0;
  const std::uint16_t columns = frame.columns;
  for (std::uint16_t column = 0; column < columns; ++column) {
    if (known && shown[column] == cells[column]) continue;
    resendGap(out, cells, row, column);
    placeCursor(out, row, column);
    const std::uint16_t run = blankRun(cells, shown, known, column, columns);
    if (run >= kShortestErase && erasable(column, run)) {
      eraseRun(cells[column], column, run, out);
      column = static_cast<std::uint16_t>(column + run - 1);
      continue;
    }
    putCell(out, cells[column]);
  }
  std::memcpy(shown, cells, columns * sizeof(ScreenCell));
  rowKnown_[row] = 1;
  shownHashKnown_[row] = 0;
}

void ScreenWriter::render(const ScreenFrame& frame, std::string& out) {
  const std::size_t start = out.size();
  if (frame.cells.size() < static_cast<std::size_t>(frame.columns) * frame.rows) return;
  if (traits_.width < frame.columns || traits_.height < frame.rows) {
    showNotice(frame, out);
  } else {
    const bool fresh = notice_ || shown_.empty() || frame.columns != shownColumns_ || frame.rows != shownRows_ ||
                       frame.monochrome != shownMonochrome_;
    if (fresh) startOver(frame, out);
    prepareMouseRow(frame);
    if (!fresh) scrollRows(frame, out);
    for (std::uint16_t row = 0; row < frame.rows; ++row) {
      if (!rowShown(frame, row)) renderRow(frame, row, out);
    }
    showCursor(out, frame);
  }
  if (traits_.syncOutput && out.size() > start) {
    out.insert(start, "\x1b[?2026h");
    out.append("\x1b[?2026l");
  }
}

}  // namespace fieldbox::console
