// The lines of a recorded session, as the reader takes them back.
#include <cstdio>

#include "fieldbox/testing/keys.hpp"
#include "testing/session_format.hpp"

namespace fieldbox::session {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr std::uint64_t kMillisPerSecond = 1000;

// Two uppercase digits, high nibble first: 0x1C gives "1C" and 0x05 gives "05", so the width never
// varies.
std::string hex(std::uint8_t value) { return {kHexDigits[value >> 4], kHexDigits[value & 0x0F]}; }

std::string twoDigits(unsigned value) {
  // The remainder keeps the value within two digits, so the text always fits: 7 gives "07" and 107
  // also gives "07".
  char text[8];
  (void)std::snprintf(text, sizeof text, "%02u", value % 100);
  return text;
}

}  // namespace

// Whole seconds and the remainder are printed separately, without floating point. The remainder is
// padded to three digits, so 61005 ms reads "61.005s" and not "61.5s".
std::string afterLine(std::uint64_t polls, std::uint64_t millis) {
  char seconds[32];
  (void)std::snprintf(seconds, sizeof seconds, "%llu.%03llus",
                      static_cast<unsigned long long>(millis / kMillisPerSecond),
                      static_cast<unsigned long long>(millis % kMillisPerSecond));
  return "after " + std::to_string(polls) + (polls == 1 ? " poll " : " polls ") + seconds + "\n";
}

std::string keyLine(Keystroke key) {
  // A key without a name gets the placeholder. The character and scan code follow in either case,
  // so the line still tells such keys apart.
  const std::optional<std::string> name = testing::keyName(key);
  return "key " + (name ? *name : std::string(kUnnamedKey)) + " " + hex(key.character) + " " + hex(key.scanCode) + "\n";
}

std::string flagsLine(std::uint8_t flags) {
  std::string line = "flags";
  for (const FlagName& flag : kFlagNames) {
    if ((flags & flag.bit) != 0) line += " " + std::string(flag.name);
  }
  // The word "none" stands for a value of zero only; otherwise the names follow in table order,
  // not bit order.
  return flags == 0 ? "flags none\n" : line + "\n";
}

std::string moveLine(std::uint16_t x, std::uint16_t y) {
  return "move " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

std::string buttonLine(std::uint16_t button, bool down) {
  // A button past the end of the name table is written as its decimal number, so the table is
  // never read out of range.
  const std::string name = button < kButtonNames.size() ? std::string(kButtonNames[button]) : std::to_string(button);
  return (down ? "press " : "release ") + name + "\n";
}

std::string sizeLine(std::uint16_t columns, std::uint16_t rows) {
  return "size " + std::to_string(columns) + " " + std::to_string(rows) + "\n";
}

std::string clockLine(const ClockMoment& m, std::uint32_t count) {
  char text[64];
  (void)std::snprintf(text, sizeof text, "clock %04u-%02u-%02u %02u:%02u:%02u.%s", unsigned{m.year}, unsigned{m.month},
                      unsigned{m.day}, unsigned{m.hour}, unsigned{m.minute}, unsigned{m.second},
                      twoDigits(m.hundredths).c_str());
  std::string line = text;
  // The repeat suffix appears from two upward: a count of 3 adds " x3", while 0 and 1 both leave
  // the line bare.
  if (count > 1) line += " x" + std::to_string(count);
  return line + "\n";
}

std::string checkBlock(std::string_view label, const testing::Page& page) {
  // The cursor position is held from zero and written from one, so row 0, column 0 reads "1 1".
  // The shape goes out high byte first: 0x0607 becomes "0607".
  std::string block = "check " + std::string(label) + " " + std::to_string(page.columns) + "x" +
                      std::to_string(page.rows) + " mode " + std::to_string(page.mode) + " cursor " +
                      std::to_string(page.cursorRow + 1) + " " + std::to_string(page.cursorColumn + 1) + " " +
                      hex(static_cast<std::uint8_t>(page.cursorShape >> 8)) +
                      hex(static_cast<std::uint8_t>(page.cursorShape & 0xFF)) + "\n";
  for (const std::string& row : page.text()) block += "|" + row + "|\n";

  // Each attribute gets the next letter as its first cell comes.
  std::array<int, 256> symbolOf{};
  // Index 0 is a valid symbol, so -1 marks an attribute not yet met.
  symbolOf.fill(-1);
  std::string legend;
  std::size_t used = 0;
  for (const testing::Cell& cell : page.cells) {
    if (symbolOf[cell.attribute] >= 0) continue;
    if (used == kLegendSymbols.size()) {
      // One past the table size marks overflow. A page that uses exactly all the symbols ends with
      // used equal to the size and keeps its legend.
      used = kLegendSymbols.size() + 1;
      break;
    }
    symbolOf[cell.attribute] = static_cast<int>(used);
    legend += " " + std::string(1, kLegendSymbols[used]) + "=" + hex(cell.attribute);
    ++used;
  }
  if (used > kLegendSymbols.size()) {
    block += "legend " + std::string(kLegendInHex) + "\n";
    for (const std::string& row : page.attributes()) block += ":" + row + ":\n";
    return block;
  }
  block += "legend" + legend + "\n";
  for (std::uint8_t r = 0; r < page.rows; ++r) {
    std::string row = ":";
    for (std::uint8_t c = 0; c < page.columns; ++c) {
      row += kLegendSymbols[static_cast<std::size_t>(symbolOf[page.at(r, c).attribute])];
    }
    block += row + ":\n";
  }
  return block;
}

// Walks the lines, counted from 1, and the checkpoints side by side. This relies on checkpoints
// being in line order and on pages matching them by index. A checkpoint without a page keeps its
// recorded lines.
std::string withCheckpoints(const Session& session, const std::vector<std::optional<testing::Page>>& pages) {
  std::string text;
  std::size_t next = 0;
  for (unsigned line = 1; line <= session.lines.size(); ++line) {
    while (next < session.checkpoints.size() && session.checkpoints[next].lastLine < line) ++next;
    if (next < session.checkpoints.size() && next < pages.size() && pages[next] &&
        line >= session.checkpoints[next].firstLine) {
      const Checkpoint& check = session.checkpoints[next];
      text += checkBlock(check.label, *pages[next]);
      line = check.lastLine;
      continue;
    }
    text += session.line(line - 1);
    text += "\n";
  }
  return text;
}

}  // namespace fieldbox::session
