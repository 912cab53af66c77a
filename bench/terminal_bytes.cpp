// The terminal writer against ncursesw on the same updates in the same run:
// one keystroke typed into a field, and a full repaint of a screen of
// boxes and text. The counter bytes_per_frame is what each writes.
#include <benchmark/benchmark.h>
#include <curses.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "fieldbox/console/screen_writer.hpp"

namespace {

using fieldbox::console::ScreenCell;
using fieldbox::console::ScreenFrame;
using fieldbox::console::ScreenWriter;
using fieldbox::console::TerminalTraits;

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr int kFieldRow = 11;
constexpr int kFieldColumn = 30;

// A data-entry screen: grey on blue, a white-on-blue framed box with
// labels, a field in black on grey.
std::uint8_t attributeAt(int row, int column) {
  if (row == kFieldRow && column >= kFieldColumn && column < kFieldColumn + 20) return 0x70;
  if (row >= 4 && row <= 18 && column >= 10 && column <= 69) return 0x1F;
  return 0x17;
}

char characterAt(int row, int column) {
  if ((row == 4 || row == 18) && column >= 10 && column <= 69) return '-';
  if ((column == 10 || column == 69) && row >= 4 && row <= 18) return '|';
  if (row >= 6 && row <= 16 && row % 2 == 0 && column >= 14 && column < 26) return "Name of item"[column - 14];
  return ' ';
}

ScreenFrame dataEntryFrame() {
  ScreenFrame frame;
  frame.cells.resize(kColumns * kRows);
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      frame.cells[static_cast<std::size_t>(row * kColumns + column)] = {
          static_cast<std::uint8_t>(characterAt(row, column)), attributeAt(row, column)};
    }
  }
  frame.cursorVisible = true;
  frame.cursorRow = kFieldRow;
  frame.cursorColumn = kFieldColumn;
  return frame;
}

void typeInto(ScreenFrame& frame, int typed) {
  const int column = kFieldColumn + typed % 20;
  frame.cells[static_cast<std::size_t>(kFieldRow * kColumns + column)].character =
      static_cast<std::uint8_t>('a' + typed % 26);
  frame.cursorColumn = static_cast<std::uint16_t>(column + 1 == kFieldColumn + 20 ? kFieldColumn : column + 1);
  if (typed % 20 == 19) {
    // The field is full: start it again, blank.
    for (int c = kFieldColumn; c < kFieldColumn + 20; ++c)
      frame.cells[static_cast<std::size_t>(kFieldRow * kColumns + c)].character = ' ';
  }
}

void ownKeystroke(benchmark::State& state) {
  ScreenWriter writer(TerminalTraits{});
  ScreenFrame frame = dataEntryFrame();
  std::string out;
  writer.render(frame, out);
  std::size_t bytes = 0;
  std::size_t frames = 0;
  int typed = 0;
  for (auto _ : state) {
    typeInto(frame, typed++);
    out.clear();
    writer.render(frame, out);
    benchmark::DoNotOptimize(out.data());
    if (typed % 20 != 0) {  // keystrokes that only add a character
      bytes += out.size();
      ++frames;
    }
  }
  state.counters["bytes_per_frame"] = static_cast<double>(bytes) / static_cast<double>(frames == 0 ? 1 : frames);
}

void ownFullPaint(benchmark::State& state) {
  ScreenWriter writer(TerminalTraits{});
  const ScreenFrame frame = dataEntryFrame();
  std::string out;
  std::size_t bytes = 0;
  for (auto _ : state) {
    writer.invalidate();
    out.clear();
    writer.render(frame, out);
    benchmark::DoNotOptimize(out.data());
    bytes += out.size();
  }
  state.counters["bytes_per_frame"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
}

// ncursesw writing to a temporary file as an xterm-256color terminal.
class Curses {
 public:
  Curses() {
    out_ = std::tmpfile();
    in_ = std::fopen("/dev/null", "r");
    screen_ = newterm("xterm-256color", out_, in_);
    set_term(screen_);
    start_color();
    init_pair(1, COLOR_WHITE, COLOR_BLUE);   // grey on blue
    init_pair(2, 15, COLOR_BLUE);            // bright white on blue
    init_pair(3, COLOR_BLACK, COLOR_WHITE);  // black on grey
    for (int row = 0; row < kRows; ++row) {
      for (int column = 0; column < kColumns; ++column) {
        put(row, column, characterAt(row, column), attributeAt(row, column));
      }
    }
    move(kFieldRow, kFieldColumn);
    refresh();
  }
  ~Curses() {
    endwin();
    delscreen(screen_);
    std::fclose(out_);
    std::fclose(in_);
  }
  static void put(int row, int column, char character, std::uint8_t attribute) {
    const int pair = attribute == 0x70 ? 3 : attribute == 0x1F ? 2 : 1;
    mvaddch(row, column, static_cast<chtype>(static_cast<unsigned char>(character)) | COLOR_PAIR(pair));
  }
  long written() {
    std::fflush(out_);
    return ::lseek(fileno(out_), 0, SEEK_END);
  }

 private:
  FILE* out_ = nullptr;
  FILE* in_ = nullptr;
  SCREEN* screen_ = nullptr;
};

void cursesKeystroke(benchmark::State& state) {
  Curses curses;
  long bytes = 0;
  std::size_t frames = 0;
  int typed = 0;
  for (auto _ : state) {
    const long before = curses.written();
    const int column = kFieldColumn + typed % 20;
    Curses::put(kFieldRow, column, static_cast<char>('a' + typed % 26), 0x70);
    if (typed % 20 == 19) {
      for (int c = kFieldColumn; c < kFieldColumn + 20; ++c) Curses::put(kFieldRow, c, ' ', 0x70);
    }
    move(kFieldRow, column + 1 == kFieldColumn + 20 ? kFieldColumn : column + 1);
    refresh();
    ++typed;
    if (typed % 20 != 0) {
      bytes += curses.written() - before;
      ++frames;
    }
  }
  state.counters["bytes_per_frame"] = static_cast<double>(bytes) / static_cast<double>(frames == 0 ? 1 : frames);
}

void cursesFullPaint(benchmark::State& state) {
  Curses curses;
  long bytes = 0;
  for (auto _ : state) {
    const long before = curses.written();
    clearok(curscr, TRUE);
    refresh();
    bytes += curses.written() - before;
  }
  state.counters["bytes_per_frame"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
}

BENCHMARK(ownKeystroke);
BENCHMARK(cursesKeystroke);
BENCHMARK(ownFullPaint);
BENCHMARK(cursesFullPaint);

}  // namespace

BENCHMARK_MAIN();
