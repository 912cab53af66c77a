// The diffing writer: last frame against next frame, only changed cells.
#include "fieldbox/console/screen_writer.hpp"

#include <array>
#include <charconv>
#include <ostream>

#include "fieldbox/console/cp437.hpp"

namespace fieldbox::console {
namespace {

// The VGA's default palette for the sixteen text colours: brown is the one
// colour whose green is halved rather than full.
constexpr std::array<std::uint32_t, 16> kVgaPalette = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                                       0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                                       0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// The PC numbers its colours blue, green, red (bit 0 blue); ANSI numbers
// them red, green, blue (bit 0 red).
constexpr std::array<std::uint8_t, 8> kPcToAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

void appendNumber(std::string& out, unsigned value) {
  std::array<char, 8> digits{};
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  out.append(digits.data(), result.ptr);
}

void appendColour(std::string& out, std::uint8_t colour, bool background, bool trueColour) {
  if (trueColour) {
    const std::uint32_t rgb = vgaColour(colour);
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

}  // namespace

// Runs of blanks shorter than this are cheaper to send than to erase.
constexpr std::uint16_t kShortestErase = 8;

std::uint16_t ScreenWriter::blankRun(const ScreenFrame& frame, std::uint16_t row, std::uint16_t column,
                                     std::uint16_t columns) const {
  const std::size_t rowStart = static_cast<std::size_t>(row) * frame.columns;
  const ScreenCell first = frame.cells[rowStart + column];
  if (first.character != ' ' && first.character != 0) return 0;
  // Erasing gives the background colour only: no underline, no blink.
  const CellStyle style = styleOf(first.attribute, shownMonochrome_);
  if (style.underline || style.blink) return 0;
  std::uint16_t run = 0;
  for (std::uint16_t c = column; c < columns; ++c) {
    const ScreenCell cell = frame.cells[rowStart + c];
    const bool mouse = frame.mouseVisible && frame.mouseRow == row && frame.mouseColumn == c;
    if (mouse || cell.attribute != first.attribute || (cell.character != ' ' && cell.character != 0)) break;
    const Shown& shown = shown_[rowStart + c];
    if (shown.valid && shown.cell == cell && !shown.mouse) break;
    ++run;
  }
  return run;
}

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

std::uint32_t vgaColour(std::uint8_t colour) { return kVgaPalette[colour & 0x0F]; }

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
  cursorKnown_ = false;
  styleKnown_ = false;
  cursorStateKnown_ = false;
}

void ScreenWriter::repaintAll(std::string& out) {
  // Reset first so that the cleared margins take the terminal's own colours.
  out.append("\x1b[0m\x1b[2J");
  styleKnown_ = false;
  cursorKnown_ = false;
}

void ScreenWriter::placeCursor(std::string& out, std::uint16_t row, std::uint16_t column) {
  const unsigned terminalRow = originRow_ + row;
  const unsigned terminalColumn = originColumn_ + column;
  if (cursorKnown_ && terminalRow == cursorRow_ && terminalColumn == cursorColumn_) return;
  out.append("\x1b[");
  if (cursorKnown_ && terminalRow == cursorRow_) {
    if (terminalColumn > cursorColumn_ && terminalColumn - cursorColumn_ < 10 && terminalColumn >= 9) {
      appendNumber(out, terminalColumn - cursorColumn_);  // forward is shorter than an absolute column
      out.push_back('C');
    } else {
      if (terminalColumn != 0) appendNumber(out, terminalColumn + 1);
      out.push_back('G');
    }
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

void ScreenWriter::setStyle(std::string& out, const CellStyle& style) {
  if (styleKnown_ && style == style_) return;
  out.append("\x1b[");
  bool first = true;
  const auto separate = [&] {
    if (!first) out.push_back(';');
    first = false;
  };
  if (!styleKnown_) {
    out.push_back('0');
    first = false;
  }
  if (!styleKnown_ || style.foreground != style_.foreground) {
    separate();
    appendColour(out, style.foreground, false, traits_.trueColour);
  }
  if (!styleKnown_ || style.background != style_.background) {
    separate();
    appendColour(out, style.background, true, traits_.trueColour);
  }
  if (styleKnown_ ? style.blink != style_.blink : style.blink) {
    separate();
    out.append(style.blink ? "5" : "25");
  }
  if (styleKnown_ ? style.underline != style_.underline : style.underline) {
    separate();
    out.append(style.underline ? "4" : "24");
  }
  out.push_back('m');
  style_ = style;
  styleKnown_ = true;
}

void ScreenWriter::putCell(std::string& out, const ScreenCell& cell, bool mouse) {
  const std::uint8_t attribute = mouse ? mouseCursorAttribute(cell.attribute) : cell.attribute;
  setStyle(out, styleOf(attribute, shownMonochrome_));
  appendUtf8(out, cp437ToUnicode(cell.character));
  ++cursorColumn_;
  // After the last column the terminal waits to wrap: where it would put the
  // next character differs between terminals.
  if (cursorColumn_ >= traits_.width) cursorKnown_ = false;
}

void ScreenWriter::showCursor(std::string& out, const ScreenFrame& frame) {
  const bool inside = frame.cursorRow < frame.rows && frame.cursorColumn < frame.columns &&
                      originRow_ + frame.cursorRow < traits_.height &&
                      originColumn_ + frame.cursorColumn < traits_.width;
  const bool visible = frame.cursorVisible && inside;
  if (visible) {
    placeCursor(out, frame.cursorRow, frame.cursorColumn);
    if (!cursorStateKnown_ || frame.cursorShape != shape_) {
      if (traits_.linuxConsole) {
        // The VT's own shapes: 2 underline, 4 lower half, 6 full block.
        static constexpr std::array<const char*, 3> kLinux = {"\x1b[?6c", "\x1b[?2c", "\x1b[?4c"};
        out.append(kLinux[static_cast<std::size_t>(frame.cursorShape)]);
      } else {
        // The PC's hardware cursor blinks: the blinking forms 1, 3 and 5.
        static constexpr std::array<const char*, 3> kDecscusr = {"\x1b[1 q", "\x1b[3 q", "\x1b[5 q"};
        out.append(kDecscusr[static_cast<std::size_t>(frame.cursorShape)]);
      }
      shape_ = frame.cursorShape;
    }
    if (!cursorStateKnown_ || !cursorShown_) out.append("\x1b[?25h");
  } else if (!cursorStateKnown_ || cursorShown_) {
    out.append("\x1b[?25l");
  }
  cursorShown_ = visible;
  cursorStateKnown_ = true;
}

// A frame of another size or adapter starts the terminal over: a terminal
// larger than the screen shows it centred, a smaller one its top left
// corner.
void ScreenWriter::startOver(const ScreenFrame& frame, std::string& out) {
  shownColumns_ = frame.columns;
  shownRows_ = frame.rows;
  shownMonochrome_ = frame.monochrome;
  shown_.assign(static_cast<std::size_t>(frame.columns) * frame.rows, Shown{});
  originRow_ = static_cast<std::uint16_t>(traits_.height > frame.rows ? (traits_.height - frame.rows) / 2 : 0);
  originColumn_ = static_cast<std::uint16_t>(traits_.width > frame.columns ? (traits_.width - frame.columns) / 2 : 0);
  repaintAll(out);
}

// One or two unchanged plain cells between the terminal's cursor and the
// next change are cheaper to send again than a cursor move.
void ScreenWriter::resendGap(std::string& out, std::uint16_t row, std::uint16_t column) {
  if (!cursorKnown_ || !styleKnown_ || cursorRow_ != originRow_ + row || cursorColumn_ < originColumn_ ||
      originColumn_ + column <= cursorColumn_ || originColumn_ + column - cursorColumn_ > 2) {
    return;
  }
  const std::size_t rowStart = static_cast<std::size_t>(row) * shownColumns_;
  const unsigned from = cursorColumn_ - originColumn_;
  for (unsigned c = from; c < column; ++c) {
    const Shown& gap = shown_[rowStart + c];
    if (!gap.valid || gap.mouse || gap.cell.character < 0x20 || gap.cell.character >= 0x7F ||
        styleOf(gap.cell.attribute, shownMonochrome_) != style_) {
      return;
    }
  }
  for (unsigned c = from; c < column; ++c) {
    out.push_back(static_cast<char>(shown_[rowStart + c].cell.character));
    ++cursorColumn_;
  }
}

// A long run of blanks is erased in its colour rather than sent: to the
// end of the line when it ends the terminal's line, else with ECH, which
// leaves the cursor where it is.
void ScreenWriter::eraseRun(const ScreenFrame& frame, std::uint16_t row, std::uint16_t column, std::uint16_t run,
                            std::string& out) {
  const std::size_t rowStart = static_cast<std::size_t>(row) * frame.columns;
  setStyle(out, styleOf(frame.cells[rowStart + column].attribute, shownMonochrome_));
  if (originColumn_ + column + run == traits_.width) {
    out.append("\x1b[K");
  } else {
    out.append("\x1b[");
    appendNumber(out, run);
    out.push_back('X');
  }
  for (std::uint16_t c = column; c < column + run; ++c) shown_[rowStart + c] = {frame.cells[rowStart + c], false, true};
}

// The changed cells of one row, of the first columns of it the terminal
// shows.
void ScreenWriter::renderRow(const ScreenFrame& frame, std::uint16_t row, std::uint16_t columns, std::string& out) {
  const std::size_t rowStart = static_cast<std::size_t>(row) * frame.columns;
  for (std::uint16_t column = 0; column < columns; ++column) {
    const ScreenCell& cell = frame.cells[rowStart + column];
    const bool mouse = frame.mouseVisible && frame.mouseRow == row && frame.mouseColumn == column;
    Shown& shown = shown_[rowStart + column];
    if (shown.valid && shown.cell == cell && shown.mouse == mouse) continue;
    resendGap(out, row, column);
    placeCursor(out, row, column);
    const std::uint16_t run = blankRun(frame, row, column, columns);
    if (run >= kShortestErase) {
      eraseRun(frame, row, column, run, out);
      column = static_cast<std::uint16_t>(column + run - 1);
      continue;
    }
    putCell(out, cell, mouse);
    shown = {cell, mouse, true};
  }
}

void ScreenWriter::render(const ScreenFrame& frame, std::string& out) {
  const std::size_t start = out.size();
  if (frame.cells.size() < static_cast<std::size_t>(frame.columns) * frame.rows) return;
  if (shown_.empty() || frame.columns != shownColumns_ || frame.rows != shownRows_ ||
      frame.monochrome != shownMonochrome_) {
    startOver(frame, out);
  }

  const unsigned visibleRows = traits_.height > originRow_ ? traits_.height - originRow_ : 0U;
  const unsigned visibleColumns = traits_.width > originColumn_ ? traits_.width - originColumn_ : 0U;
  const auto rows = static_cast<std::uint16_t>(frame.rows < visibleRows ? frame.rows : visibleRows);
  const auto columns = static_cast<std::uint16_t>(frame.columns < visibleColumns ? frame.columns : visibleColumns);
  for (std::uint16_t row = 0; row < rows; ++row) renderRow(frame, row, columns, out);
  showCursor(out, frame);

  if (traits_.syncOutput && out.size() > start) {
    out.insert(start, "\x1b[?2026h");
    out.append("\x1b[?2026l");
  }
}

}  // namespace fieldbox::console
