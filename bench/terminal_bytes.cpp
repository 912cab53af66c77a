// The terminal writer against its peers in the same run, each writing its
// frames to a temporary file with one write a frame and nothing else in
// its timed loop:
//   - ncursesw (xterm-256color, 80 x 25) on the same updates: one keystroke
//     typed into a field, a full repaint of a screen of boxes and text, a
//     listing that scrolls by a line, and the same listing scrolling under
//     a highlight bar that stays on row 12 (a picker), drawn a row at a
//     time with mvaddchnstr and idlok on, as a curses program draws it;
//   - a memcmp of the page and one write(), against a one-cell change taken
//     end to end as the front end takes it: screen memory captured into the
//     frame, diffed, written.
// The counter bytes_per_frame is what each writes a frame, measured from
// the file's size outside the timed loop.
#include <benchmark/benchmark.h>
#include <curses.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console/screen_frame.hpp"
#include "console/screen_writer.hpp"
#include "fieldbox/emulated_pc.hpp"

namespace {

using fieldbox::console::ScreenCell;
using fieldbox::console::ScreenFrame;
using fieldbox::console::ScreenWriter;
using fieldbox::console::TerminalTraits;

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr int kFieldRow = 11;
constexpr int kFieldColumn = 30;
// The listing: a box from row 1 to row 23 with its lines on rows 2 to 22,
// a status line on row 24.
constexpr int kListTop = 2;
constexpr int kListRows = 21;
constexpr int kListLines = 2000;

std::size_t cellAt(int row, int column) {
  return static_cast<std::size_t>(row) * kColumns + static_cast<std::size_t>(column);
}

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

// A picker's bar: the row it stays on while the lines move under it.
constexpr int kBarRow = 12;
constexpr int kNoBar = -1;

// A row of the listing screen, as character and attribute pairs: the box's
// edges, the listing's line first + row - kListTop, the status line; the
// line on row bar, if any, in black on grey across the box.
void listingRow(int first, int row, std::array<ScreenCell, kColumns>& cells, int bar = kNoBar) {
  cells.fill(ScreenCell{' ', 0x17});
  const auto text = [&](int column, const std::string& s, std::uint8_t attribute) {
    for (std::size_t i = 0; i < s.size() && column + static_cast<int>(i) < kColumns; ++i) {
      cells[static_cast<std::size_t>(column) + i] = {static_cast<std::uint8_t>(s[i]), attribute};
    }
  };
  if (row == 0) {
    text(2, "LISTING.TXT", 0x70);
  } else if (row == kListTop - 1 || row == kListTop + kListRows) {
    text(3, "+" + std::string(70, '-') + "+", 0x1F);
  } else if (row < kListTop + kListRows) {
    const int line = first + row - kListTop;
    text(3, "|", 0x1F);
    text(74, "|", 0x1F);
    std::string body = std::to_string(line) + "  ";
    for (int word = 0; word < 2 + line % 9; ++word) body += "record" + std::to_string(line * 7 + word) + ' ';
    if (row == bar) {
      text(4, std::string(70, ' '), 0x70);
      text(5, body.substr(0, 68), 0x70);
    } else {
      text(5, body.substr(0, 68), line % 4 == 0 ? 0x1E : 0x17);
    }
  } else if (row == kRows - 1) {
    text(1, "Line " + std::to_string(first) + " of " + std::to_string(kListLines) + "   PgDn Next  Esc Quit", 0x70);
  }
}

// Where the frames go: a temporary file, reached by a descriptor (the
// writer's) or a stream (ncursesw's).
class OutputFile {
 public:
  OutputFile() : file_(std::tmpfile()) {}
  ~OutputFile() { (void)std::fclose(file_); }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  FILE* stream() const { return file_; }
  int descriptor() const { return fileno(file_); }
  long size() const {
    (void)std::fflush(file_);
    return ::lseek(descriptor(), 0, SEEK_END);
  }
  void write(const std::string& bytes) const {
    if (::write(descriptor(), bytes.data(), bytes.size()) < 0) std::abort();
  }

 private:
  FILE* file_;
};

void countBytes(benchmark::State& state, long before, long after, std::int64_t frames) {
  state.counters["bytes_per_frame"] = static_cast<double>(after - before) / static_cast<double>(frames);
}

// --- the writer ---------------------------------------------------------------

ScreenFrame dataEntryFrame() {
  ScreenFrame frame;
  frame.cells.resize(kColumns * kRows);
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      frame.cells[cellAt(row, column)] = {static_cast<std::uint8_t>(characterAt(row, column)),
                                          attributeAt(row, column)};
    }
  }
  frame.cursorVisible = true;
  frame.cursorRow = kFieldRow;
  frame.cursorColumn = kFieldColumn;
  return frame;
}

// The character typed into the field at keystroke typed, and where the
// cursor goes; every twentieth keystroke fills the field and starts it
// again blank.
int fieldColumn(int typed) { return kFieldColumn + typed % 20; }
int cursorAfter(int typed) {
  return fieldColumn(typed) + 1 == kFieldColumn + 20 ? kFieldColumn : fieldColumn(typed) + 1;
}

void ownKeystroke(benchmark::State& state) {
  OutputFile file;
  ScreenWriter writer(TerminalTraits{});
  ScreenFrame frame = dataEntryFrame();
  std::string out;
  writer.render(frame, out);
  file.write(out);
  const long before = file.size();
  int typed = 0;
  for (auto _ : state) {
    frame.cells[cellAt(kFieldRow, fieldColumn(typed))].character = static_cast<std::uint8_t>('a' + typed % 26);
    if (typed % 20 == 19) {
      for (int c = kFieldColumn; c < kFieldColumn + 20; ++c) {
        frame.cells[cellAt(kFieldRow, c)].character = ' ';
      }
    }
    frame.cursorColumn = static_cast<std::uint16_t>(cursorAfter(typed));
    ++typed;
    out.clear();
    writer.render(frame, out);
    file.write(out);
  }
  countBytes(state, before, file.size(), state.iterations());
}

void ownFullPaint(benchmark::State& state) {
  OutputFile file;
  ScreenWriter writer(TerminalTraits{});
  const ScreenFrame frame = dataEntryFrame();
  std::string out;
  const long before = file.size();
  for (auto _ : state) {
    writer.invalidate();
    out.clear();
    writer.render(frame, out);
    file.write(out);
  }
  countBytes(state, before, file.size(), state.iterations());
}

// The listing as a program on the emulated PC shows it: each row put into
// screen memory, then the frame captured, diffed and written. range(0) is
// the bar's row, or kNoBar.
void ownScroll(benchmark::State& state) {
  const int bar = static_cast<int>(state.range(0));
  OutputFile file;
  fieldbox::EmulatedPc pc;
  pc.video().setMode(3);
  const std::span<std::uint8_t> memory = pc.video().memory(pc.video().textSegment());
  ScreenWriter writer(TerminalTraits{});
  ScreenFrame frame;
  std::string out;
  std::array<ScreenCell, kColumns> row{};
  int first = 1;
  const auto draw = [&] {
    for (int r = 0; r < kRows; ++r) {
      listingRow(first, r, row, bar);
      std::memcpy(memory.data() + static_cast<std::size_t>(r * kColumns) * 2, row.data(), sizeof row);
    }
    fieldbox::console::captureFrame(pc, frame);
    out.clear();
    writer.render(frame, out);
    file.write(out);
  };
  draw();
  const long before = file.size();
  for (auto _ : state) {
    first = first % (kListLines - kListRows) + 1;
    draw();
  }
  countBytes(state, before, file.size(), state.iterations());
}

// One cell of screen memory changes: the front end's whole way to the
// terminal.
void ownOneCell(benchmark::State& state) {
  OutputFile file;
  fieldbox::EmulatedPc pc;
  pc.video().setMode(3);
  const std::span<std::uint8_t> memory = pc.video().memory(pc.video().textSegment());
  const ScreenFrame screen = dataEntryFrame();
  std::memcpy(memory.data(), screen.cells.data(), screen.cells.size() * sizeof(ScreenCell));
  ScreenWriter writer(TerminalTraits{});
  ScreenFrame frame;
  std::string out;
  fieldbox::console::captureFrame(pc, frame);
  writer.render(frame, out);
  file.write(out);
  const long before = file.size();
  int typed = 0;
  for (auto _ : state) {
    memory[cellAt(kFieldRow, fieldColumn(typed)) * 2] = static_cast<std::uint8_t>('a' + typed % 26);
    ++typed;
    fieldbox::console::captureFrame(pc, frame);
    out.clear();
    writer.render(frame, out);
    file.write(out);
  }
  countBytes(state, before, file.size(), state.iterations());
}

// The peer of the one-cell change: the page compared with the last one and
// one write of a byte.
void memcmpAndWrite(benchmark::State& state) {
  OutputFile file;
  std::vector<std::uint8_t> page(kColumns * kRows * 2, ' ');
  std::vector<std::uint8_t> last = page;
  const std::string byte = "a";
  const long before = file.size();
  int typed = 0;
  for (auto _ : state) {
    page[cellAt(kFieldRow, fieldColumn(typed)) * 2] = static_cast<std::uint8_t>('a' + typed % 26);
    ++typed;
    benchmark::DoNotOptimize(std::memcmp(page.data(), last.data(), page.size()));
    file.write(byte);
  }
  countBytes(state, before, file.size(), state.iterations());
}

// --- ncursesw -------------------------------------------------------------------

// ncursesw writing to the file as an xterm-256color terminal of 80 x 25.
class Curses {
 public:
  explicit Curses(const OutputFile& file) {
    ::setenv("LINES", "25", 1);
    ::setenv("COLUMNS", "80", 1);
    in_ = std::fopen("/dev/null", "r");
    screen_ = newterm("xterm-256color", file.stream(), in_);
    set_term(screen_);
    if (LINES != kRows || COLS != kColumns) std::abort();
    start_color();
    init_pair(1, COLOR_WHITE, COLOR_BLUE);   // grey on blue
    init_pair(2, 15, COLOR_BLUE);            // bright white on blue
    init_pair(3, COLOR_BLACK, COLOR_WHITE);  // black on grey
    init_pair(4, 11, COLOR_BLUE);            // yellow on blue
    idlok(stdscr, TRUE);
  }
  ~Curses() {
    endwin();
    delscreen(screen_);
    (void)std::fclose(in_);
  }
  Curses(const Curses&) = delete;
  Curses& operator=(const Curses&) = delete;

  static chtype cell(char character, std::uint8_t attribute) {
    const int pair = attribute == 0x70 ? 3 : attribute == 0x1F ? 2 : attribute == 0x1E ? 4 : 1;
    return static_cast<chtype>(static_cast<unsigned char>(character)) | COLOR_PAIR(pair);
  }
  static void put(int row, int column, char character, std::uint8_t attribute) {
    mvaddch(row, column, cell(character, attribute));
  }

 private:
  FILE* in_ = nullptr;
  SCREEN* screen_ = nullptr;
};

void cursesDataEntry() {
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      Curses::put(row, column, characterAt(row, column), attributeAt(row, column));
    }
  }
  move(kFieldRow, kFieldColumn);
  refresh();
}

void cursesKeystroke(benchmark::State& state) {
  OutputFile file;
  Curses curses(file);
  cursesDataEntry();
  const long before = file.size();
  int typed = 0;
  for (auto _ : state) {
    Curses::put(kFieldRow, fieldColumn(typed), static_cast<char>('a' + typed % 26), 0x70);
    if (typed % 20 == 19) {
      for (int c = kFieldColumn; c < kFieldColumn + 20; ++c) Curses::put(kFieldRow, c, ' ', 0x70);
    }
    move(kFieldRow, cursorAfter(typed));
    ++typed;
    refresh();
  }
  countBytes(state, before, file.size(), state.iterations());
}

void cursesFullPaint(benchmark::State& state) {
  OutputFile file;
  Curses curses(file);
  cursesDataEntry();
  const long before = file.size();
  for (auto _ : state) {
    clearok(curscr, TRUE);
    refresh();
  }
  countBytes(state, before, file.size(), state.iterations());
}

void cursesScroll(benchmark::State& state) {
  const int bar = static_cast<int>(state.range(0));
  OutputFile file;
  Curses curses(file);
  std::array<ScreenCell, kColumns> row{};
  std::array<chtype, kColumns> cells{};
  int first = 1;
  const auto draw = [&] {
    for (int r = 0; r < kRows; ++r) {
      listingRow(first, r, row, bar);
      for (int c = 0; c < kColumns; ++c) {
        cells[static_cast<std::size_t>(c)] = Curses::cell(static_cast<char>(row[static_cast<std::size_t>(c)].character),
                                                          row[static_cast<std::size_t>(c)].attribute);
      }
      mvaddchnstr(r, 0, cells.data(), kColumns);
    }
    refresh();
  };
  draw();
  const long before = file.size();
  for (auto _ : state) {
    first = first % (kListLines - kListRows) + 1;
    draw();
  }
  countBytes(state, before, file.size(), state.iterations());
}

BENCHMARK(ownKeystroke);
BENCHMARK(cursesKeystroke);
BENCHMARK(ownFullPaint);
BENCHMARK(cursesFullPaint);
BENCHMARK(ownScroll)->ArgName("bar")->Arg(kNoBar)->Arg(kBarRow);
BENCHMARK(cursesScroll)->ArgName("bar")->Arg(kNoBar)->Arg(kBarRow);
BENCHMARK(ownOneCell);
BENCHMARK(memcmpAndWrite);

}  // namespace

BENCHMARK_MAIN();
