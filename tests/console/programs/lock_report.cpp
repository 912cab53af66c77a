// A program for the tests in real terminals: it shows the lock-key
// indicators as a ported program does (KEYSTATS on the top row) and the
// last key, and appends to the report file named by its argument what its
// screen shows: the indicator row whenever it changes, and each key as its
// character and scan code. Esc, or a minute, ends it.
#include <chrono>
#include <cstdio>
#include <string>

#include "fieldbox/emulated_pc.hpp"
#include "fieldbox/fieldbox.hpp"

namespace {

// The indicators' row as the screen shows it, from screen memory.
std::string indicatorRow(fieldbox::EmulatedPc& pc) {
  std::string text;
  for (std::uint8_t column = 0; column < 80; ++column) {
    text.push_back(static_cast<char>(pc.video().cell(0, column).character));
  }
  const std::size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    (void)std::fprintf(stderr, "usage: console-lock-report REPORT-FILE\n");
    return 2;
  }
  std::FILE* report = std::fopen(argv[1], "a");
  if (report == nullptr) return 1;
  fieldbox::EmulatedPc& pc = fieldbox::defaultPc();
  fieldbox::Integer mode = 1;
  fieldbox::KEYSTATS(mode);
  (void)std::fprintf(report, "ready\n");
  (void)std::fflush(report);
  std::string shown = "\x01";  // no row: the first is reported
  const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (std::chrono::steady_clock::now() < until) {
    fieldbox::KEYSTATS(0);
    const std::string row = indicatorRow(pc);
    if (row != shown) {
      shown = row;
      (void)std::fprintf(report, "screen [%s]\n", row.c_str());
      (void)std::fflush(report);
    }
    if (!fieldbox::platform().keyboardCheckKeystroke().available) continue;
    const fieldbox::Keystroke key = fieldbox::platform().keyboardReadKeystroke();
    (void)std::fprintf(report, "key %02X %02X\n", key.character, key.scanCode);
    (void)std::fflush(report);
    if (key.character == 0x1B) break;
  }
  (void)std::fprintf(report, "done\n");
  return std::fclose(report) == 0 ? 0 : 1;
}
