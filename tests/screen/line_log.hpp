// Records each run the screen writer puts on the active page, in order, as
// "row,column: text". The writer asks the machine for screen memory once a
// run, which lets the host look at the page just before each run: the log
// takes what the previous run wrote and blanks the page to NULs again, so
// every entry is exactly one run, even where runs overwrite each other.
#ifndef FIELDBOX_TESTS_SCREEN_LINE_LOG_HPP
#define FIELDBOX_TESTS_SCREEN_LINE_LOG_HPP

#include <string>
#include <vector>

#include "fieldbox/emulated_pc.hpp"

namespace fieldbox::test {

class LineLog final : public Host {
 public:
  explicit LineLog(EmulatedPc& pc) : pc_(pc) {
    blank();
    pc_.attachHost(this);
  }
  ~LineLog() override { pc_.attachHost(nullptr); }

  void screenChanged(EmulatedPc&) override { take(); }

  // The runs so far, the last one included.
  const std::vector<std::string>& lines() {
    take();
    return lines_;
  }

 private:
  void blank() {
    Video& video = pc_.video();
    for (std::uint8_t r = 0; r < video.rows(); ++r) {
      for (std::uint8_t c = 0; c < video.columns(); ++c) video.putCell(r, c, {0, 0});
    }
  }

  void take() {
    const Video& video = pc_.video();
    std::string text;
    int row = -1;
    int column = -1;
    for (std::uint8_t r = 0; r < video.rows(); ++r) {
      for (std::uint8_t c = 0; c < video.columns(); ++c) {
        const Video::Cell cell = video.cell(r, c);
        if (cell.character == 0) continue;
        if (row < 0) {
          row = r;
          column = c;
        }
        text += static_cast<char>(cell.character);
      }
    }
    if (row < 0) return;
    lines_.push_back(std::to_string(row) + "," + std::to_string(column) + ": " + text);
    blank();
  }

  EmulatedPc& pc_;
  std::vector<std::string> lines_;
};

}  // namespace fieldbox::test

#endif  // FIELDBOX_TESTS_SCREEN_LINE_LOG_HPP
