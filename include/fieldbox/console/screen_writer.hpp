// The text screen as a terminal shows it: a frame of character and
// attribute cells with the text cursor and the mouse cursor, turned into
// the fewest terminal bytes that bring the terminal from the last frame to
// this one. The writer keeps the last frame, the terminal's cursor and its
// current colours, and sends only the cells and the attribute codes that
// change. It does no I/O: the caller writes the bytes once.
#ifndef FIELDBOX_CONSOLE_SCREEN_WRITER_HPP
#define FIELDBOX_CONSOLE_SCREEN_WRITER_HPP

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "fieldbox/export.h"

FIELDBOX_API_BEGIN
namespace fieldbox::console {

enum class CursorShape : std::uint8_t { block, underline, bar };

struct ScreenCell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = 0x07;
  friend bool operator==(const ScreenCell&, const ScreenCell&) = default;
};
std::ostream& operator<<(std::ostream& out, const ScreenCell& cell);

struct ScreenFrame {
  std::uint16_t columns = 80;
  std::uint16_t rows = 25;
  bool monochrome = false;        // mode 7: the monochrome display's attributes
  std::vector<ScreenCell> cells;  // rows x columns, row by row
  bool cursorVisible = false;
  std::uint16_t cursorRow = 0;
  std::uint16_t cursorColumn = 0;
  CursorShape cursorShape = CursorShape::underline;
  bool mouseVisible = false;  // the mouse driver's text cursor
  std::uint16_t mouseRow = 0;
  std::uint16_t mouseColumn = 0;
};

struct TerminalTraits {
  bool trueColour = false;    // 24-bit SGR colours; else the 16 ANSI colours
  bool linuxConsole = false;  // the Linux VT's own cursor-shape sequence
  bool syncOutput = false;    // the terminal answered for mode 2026
  std::uint16_t width = 80;
  std::uint16_t height = 25;
};

// A terminal colour and rendition, worked out from one cell.
struct CellStyle {
  std::uint8_t foreground = 7;  // PC colour 0-15
  std::uint8_t background = 0;  // PC colour 0-15
  bool blink = false;
  bool underline = false;
  friend bool operator==(const CellStyle&, const CellStyle&) = default;
};
std::ostream& operator<<(std::ostream& out, const CellStyle& style);

// Colour adapters: low nibble the foreground, bits 4-6 the background,
// bit 7 blink. The monochrome adapter knows only black, normal and intense
// (underline, reverse and invisible made of the same bits).
CellStyle styleOf(std::uint8_t attribute, bool monochrome);
// The cell the mouse driver's text cursor shows: the attribute with its
// foreground and background colours inverted, without blink or intensity.
std::uint8_t mouseCursorAttribute(std::uint8_t attribute);
// The 24-bit colour of a PC colour, 0xRRGGBB.
std::uint32_t vgaColour(std::uint8_t colour);
// The ANSI colour number (0-7, plus 8 for the bright ones) of a PC colour.
std::uint8_t ansiColour(std::uint8_t colour);
// The shape a terminal can show for the BIOS cursor's scan lines on a
// character cellHeight lines high.
CursorShape cursorShapeOf(std::uint8_t startLine, std::uint8_t endLine, std::uint8_t cellHeight);

class ScreenWriter {
 public:
  explicit ScreenWriter(const TerminalTraits& traits) : traits_(traits) {}

  // A new terminal size; the next frame repaints everything.
  void resize(std::uint16_t width, std::uint16_t height);
  // The terminal's content is unknown (after a suspend or a resize).
  void invalidate();
  const TerminalTraits& traits() const { return traits_; }
  void setSyncOutput(bool on) { traits_.syncOutput = on; }
  // Where the screen's cell (0, 0) is on the terminal, from 0.
  std::uint16_t originRow() const { return originRow_; }
  std::uint16_t originColumn() const { return originColumn_; }

  // Appends to out the bytes that show frame. Nothing is appended when the
  // terminal already shows it.
  void render(const ScreenFrame& frame, std::string& out);

 private:
  struct Shown {
    ScreenCell cell;
    bool mouse = false;
    bool valid = false;
  };
  void startOver(const ScreenFrame& frame, std::string& out);
  void renderRow(const ScreenFrame& frame, std::uint16_t row, std::uint16_t columns, std::string& out);
  void resendGap(std::string& out, std::uint16_t row, std::uint16_t column);
  void eraseRun(const ScreenFrame& frame, std::uint16_t row, std::uint16_t column, std::uint16_t run, std::string& out);
  void repaintAll(std::string& out);
  void placeCursor(std::string& out, std::uint16_t row, std::uint16_t column);
  void setStyle(std::string& out, const CellStyle& style);
  void putCell(std::string& out, const ScreenCell& cell, bool mouse);
  void showCursor(std::string& out, const ScreenFrame& frame);
  // Blanks from column on that need sending, in one attribute.
  std::uint16_t blankRun(const ScreenFrame& frame, std::uint16_t row, std::uint16_t column,
                         std::uint16_t columns) const;

  TerminalTraits traits_;
  std::vector<Shown> shown_;
  std::uint16_t shownColumns_ = 0;
  std::uint16_t shownRows_ = 0;
  bool shownMonochrome_ = false;
  // Where the frame's cell (0, 0) sits on the terminal.
  std::uint16_t originRow_ = 0;
  std::uint16_t originColumn_ = 0;
  // The terminal's state as the bytes sent so far leave it.
  bool cursorKnown_ = false;
  std::uint16_t cursorRow_ = 0;
  std::uint16_t cursorColumn_ = 0;
  bool styleKnown_ = false;
  CellStyle style_;
  bool cursorStateKnown_ = false;
  bool cursorShown_ = false;
  CursorShape shape_ = CursorShape::underline;
};

}  // namespace fieldbox::console
FIELDBOX_API_END

#endif  // FIELDBOX_CONSOLE_SCREEN_WRITER_HPP
