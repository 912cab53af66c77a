// The text screen as a terminal shows it: a frame of character and
// attribute cells with the text cursor and the mouse cursor, turned into
// the fewest terminal bytes that bring the terminal from the last frame to
// this one. The writer keeps the last frame, the terminal's cursor and its
// current colours, and sends only the cells and the attribute codes that
// change; rows that moved up or down together (a listing that scrolls) the
// terminal moves itself, where it can. It uses only what the terminal's
// traits say it has, and does no I/O: the caller writes the bytes once.
#ifndef FIELDBOX_SRC_CONSOLE_SCREEN_WRITER_HPP
#define FIELDBOX_SRC_CONSOLE_SCREEN_WRITER_HPP

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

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

// How the terminal shows colour.
enum class ColourDepth : std::uint8_t {
  none,     // no colour: bold, underline, blink and reverse video only
  eight,    // the eight ANSI colours, the bright foregrounds as bold
  sixteen,  // the sixteen ANSI colours (of a 256-colour terminal too), in its own palette
  direct,   // 24-bit colour: the VGA's palette exactly
};

// How the terminal draws the box, block and symbol characters.
enum class LineDrawing : std::uint8_t {
  unicode,       // UTF-8 look-alikes of every character
  alternateSet,  // the terminal's line-drawing set where it has the character, ASCII look-alikes elsewhere
  ascii,         // ASCII look-alikes only
};

// What the terminal can do, as far as the writer uses it. The defaults are
// those of xterm in a UTF-8 locale.
struct TerminalTraits {
  ColourDepth colours = ColourDepth::sixteen;
  LineDrawing lineDrawing = LineDrawing::unicode;
  bool linuxConsole = false;      // the Linux VT's own cursor-shape sequence
  bool syncOutput = false;        // the terminal answered for mode 2026
  bool cursorShapes = true;       // DECSCUSR
  bool cursorVisibility = true;   // the cursor hidden and shown (mode 25)
  bool columnAddress = true;      // CHA, a column on the cursor's row
  bool eraseCharacters = true;    // ECH
  bool backColourErase = true;    // an erase fills in the current background colour
  bool scrollRegion = true;       // DECSTBM, with LF and RI scrolling it
  bool scrollCommands = true;     // SU and SD
  bool insertDeleteLines = true;  // IL and DL
  std::uint16_t width = 80;
  std::uint16_t height = 25;
  // For alternateSet: the terminal's character for each of the set's
  // letters (q a line across, x down, l a corner...), 0 where it has none,
  // and the sequences that switch the set on and off.
  std::array<char, 128> alternateCharacters{};
  std::string alternateOn;
  std::string alternateOff;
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
// The ANSI colour number (0-7, plus 8 for the bright ones) of a PC colour.
std::uint8_t ansiColour(std::uint8_t colour);
// The shape a terminal can show for the BIOS cursor's scan lines on a
// character cellHeight lines high.
CursorShape cursorShapeOf(std::uint8_t startLine, std::uint8_t endLine, std::uint8_t cellHeight);

class ScreenWriter {
 public:
  explicit ScreenWriter(TerminalTraits traits) : traits_(std::move(traits)) {}

  // A new terminal size; the next frame repaints everything.
  void resize(std::uint16_t width, std::uint16_t height);
  // The terminal's content is unknown (after a suspend or a resize).
  void invalidate();
  const TerminalTraits& traits() const { return traits_; }
  void setSyncOutput(bool on) { traits_.syncOutput = on; }
  // Where the screen's cell (0, 0) is on the terminal, from 0.
  std::uint16_t originRow() const { return originRow_; }
  std::uint16_t originColumn() const { return originColumn_; }
  // A terminal smaller than the screen shows, instead of a clipped screen,
  // a line that says what size it needs, until it grows.
  bool tooSmall() const { return notice_; }

  // Appends to out the bytes that show frame. Nothing is appended when the
  // terminal already shows it.
  void render(const ScreenFrame& frame, std::string& out);

 private:
  // The rendition the terminal is asked for: colours as the terminal numbers
  // them (PC colours for direct colour) and its attributes.
  struct Rendition {
    std::uint8_t foreground = 7;
    std::uint8_t background = 0;
    bool bold = false;
    bool blink = false;
    bool underline = false;
    bool reverse = false;
    friend bool operator==(const Rendition&, const Rendition&) = default;
  };
  void startOver(const ScreenFrame& frame, std::string& out);
  void showNotice(const ScreenFrame& frame, std::string& out);
  void prepareMouseRow(const ScreenFrame& frame);
  const ScreenCell* displayed(const ScreenFrame& frame, std::uint16_t row) const;
  bool rowShown(const ScreenFrame& frame, std::uint16_t row) const;
  void scrollRows(const ScreenFrame& frame, std::string& out);
  // A run of rows moved together: how many, the last of them, and by how
  // many rows (up for a positive shift).
  struct MovedRun {
    int length = 0;
    int end = 0;
    int shift = 0;
  };
  unsigned markChangedRows(const ScreenFrame& frame);
  MovedRun longestMovedRun(const ScreenFrame& frame) const;
  bool worthMoving(const ScreenFrame& frame, const MovedRun& run) const;
  void moveRows(std::uint16_t top, std::uint16_t bottom, int shift, std::string& out);
  void renderRow(const ScreenFrame& frame, std::uint16_t row, std::string& out);
  void resendGap(std::string& out, const ScreenCell* cells, std::uint16_t row, std::uint16_t column);
  void eraseRun(const ScreenCell& blank, std::uint16_t column, std::uint16_t run, std::string& out);
  bool erasable(std::uint16_t column, std::uint16_t run) const;
  void repaintAll(std::string& out);
  void placeCursor(std::string& out, std::uint16_t row, std::uint16_t column);
  Rendition renditionOf(const CellStyle& style) const;
  void setStyle(std::string& out, const CellStyle& style);
  void putCell(std::string& out, const ScreenCell& cell);
  void putCharacter(std::string& out, std::uint8_t character);
  void switchAlternateSet(std::string& out, bool on);
  void showCursor(std::string& out, const ScreenFrame& frame);
  void hideCursor(std::string& out);
  // Blanks from column on that need sending, in one attribute.
  std::uint16_t blankRun(const ScreenCell* cells, const ScreenCell* shown, bool known, std::uint16_t column,
                         std::uint16_t columns) const;

  TerminalTraits traits_;
  // What the terminal shows of each cell of the frame (the mouse cursor's
  // cell as it is drawn), and which rows of it are known to be there.
  std::vector<ScreenCell> shown_;
  std::vector<std::uint8_t> rowKnown_;
  std::uint16_t shownColumns_ = 0;
  std::uint16_t shownRows_ = 0;
  bool shownMonochrome_ = false;
  // Kept between frames so that a frame allocates nothing: the row with
  // the mouse cursor as drawn, and the scroll search's row records.
  std::vector<ScreenCell> mouseRow_;
  std::uint16_t mouseRowIndex_ = 0;
  bool mouseRowUsed_ = false;
  std::vector<std::uint8_t> changed_;
  std::vector<std::uint64_t> frameHashes_;
  std::vector<std::uint64_t> shownHashes_;
  std::vector<std::uint8_t> shownHashKnown_;
  // The size notice shown, for the frame size it names.
  bool notice_ = false;
  std::uint16_t noticeColumns_ = 0;
  std::uint16_t noticeRows_ = 0;
  // Where the frame's cell (0, 0) sits on the terminal.
  std::uint16_t originRow_ = 0;
  std::uint16_t originColumn_ = 0;
  // The terminal's state as the bytes sent so far leave it.
  bool cursorKnown_ = false;
  std::uint16_t cursorRow_ = 0;
  std::uint16_t cursorColumn_ = 0;
  bool styleKnown_ = false;
  Rendition rendition_;
  bool alternateSet_ = false;
  bool cursorStateKnown_ = false;
  bool cursorShown_ = false;
  CursorShape shape_ = CursorShape::underline;
};

}  // namespace fieldbox::console

#endif  // FIELDBOX_SRC_CONSOLE_SCREEN_WRITER_HPP
