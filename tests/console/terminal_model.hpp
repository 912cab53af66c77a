// A small model of a VT100-family terminal for the writer's tests: it
// applies what the writer sends (characters in UTF-8 or the line-drawing
// set, cursor moves, renditions, erases, scroll regions, scrolls and line
// inserts and deletes, with xterm's wrap at the last column) to a grid of
// cells, and notes any sequence it does not know.
#ifndef FIELDBOX_TESTS_CONSOLE_TERMINAL_MODEL_HPP
#define FIELDBOX_TESTS_CONSOLE_TERMINAL_MODEL_HPP

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fieldbox::console {

class TerminalModel {
 public:
  // A colour: the terminal's default, an ANSI number 0-15, or 24-bit.
  static constexpr std::int32_t kDefault = -1;
  static constexpr std::int32_t kDirect = 0x1000000;

  struct Rendition {
    std::int32_t foreground = kDefault;
    std::int32_t background = kDefault;
    bool bold = false;
    bool blink = false;
    bool underline = false;
    bool reverse = false;
    friend bool operator==(const Rendition&, const Rendition&) = default;
  };
  struct Cell {
    char32_t character = U' ';
    Rendition rendition;
  };

  TerminalModel(int width, int height, bool backColourErase, bool utf8 = true);

  void feed(std::string_view bytes);

  const Cell& at(int row, int column) const { return cells_[index(row, column)]; }
  int width() const { return width_; }
  int height() const { return height_; }
  int cursorRow() const { return row_; }
  int cursorColumn() const { return column_; }
  bool cursorVisible() const { return cursorVisible_; }
  // The rows a line feed at the bottom scrolls, from 0.
  int scrollTop() const { return top_; }
  int scrollBottom() const { return bottom_; }
  // Sequences the model does not know, as received.
  const std::vector<std::string>& unknown() const { return unknown_; }

  // The code point the line-drawing set draws for one of its letters.
  static char32_t lineDrawing(char letter);

 private:
  void print(char32_t character);
  void lineFeed();
  void reverseIndex();
  void scrollUp(int top, int bottom, int count);
  void scrollDown(int top, int bottom, int count);
  void erase(int row, int from, int to);
  void csi(std::string_view sequence);
  void sgr(const std::vector<int>& parameters);
  Cell blank() const;
  std::size_t index(int row, int column) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(column);
  }

  int width_;
  int height_;
  bool backColourErase_;
  bool utf8_;
  std::vector<Cell> cells_;
  int row_ = 0;
  int column_ = 0;
  bool wrapPending_ = false;
  int top_ = 0;
  int bottom_;
  Rendition rendition_;
  bool cursorVisible_ = true;
  // G0 and G1 as the line-drawing set or not, and which is in use.
  bool g0Lines_ = false;
  bool g1Lines_ = false;
  bool shiftedOut_ = false;
  std::string pending_;
  std::vector<std::string> unknown_;
};

}  // namespace fieldbox::console

#endif  // FIELDBOX_TESTS_CONSOLE_TERMINAL_MODEL_HPP
