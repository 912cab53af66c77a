// The lines of a recorded session, as the reader takes them back.
#include "fieldbox/testing/keys.hpp"
#include "testing/session_format.hpp"

namespace fieldbox::session {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr std::uint64_t kMillisPerSecond = 1000;

// High digit first, so 0x1F gives "1F"; two digits come out each time, as hexNumber asks for.
std::string hex(std::uint8_t value) { return {kHexDigits[value >> 4], kHexDigits[value & 0x0F]}; }

}  // namespace

// Characters beyond the fixed size of bytes_ are dropped, so length_ stays within it.
LineBuffer& LineBuffer::text(std::string_view part) {
  for (const char c : part) {
    if (length_ < bytes_.size()) bytes_[length_++] = c;
  }
  return *this;
}

// Collects the digits from the last to the first, pads with zeros up to digits, then writes them
// backwards: 40 with 3 digits is stored as 0, 4, 0 and reads 040. digits is a least width, so
// longer numbers come out whole. The do loop gives 0 its one digit; twenty places hold any 64-bit
// value.
LineBuffer& LineBuffer::number(std::uint64_t value, unsigned digits) {
  std::array<char, 20> reversed{};
  std::size_t count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0 && count < reversed.size());
  for (; count < digits && count < reversed.size(); ++count) reversed[count] = '0';
  while (count > 0) text(std::string_view(&reversed[--count], 1));
  return *this;
}

// An empty name means the signal is not in kEndSignals; both endLine functions rely on that.
std::string_view signalName(int signal) {
  for (const SignalName& known : kEndSignals) {
    if (known.signal == signal) return known.name;
  }
  return {};
}

void afterLine(LineBuffer& line, std::uint64_t polls, std::uint64_t millis) {
  line.text("after ").number(polls).text(polls == 1 ? " poll " : " polls ");
  // The three digits matter: 1040 ms has to read 1.040s, as the reader would take 1.40s for 1400
  // ms.
  line.number(millis / kMillisPerSecond).text(".").number(millis % kMillisPerSecond, 3).text("s\n");
}

void clockLine(LineBuffer& line, const ClockMoment& m, std::uint32_t count) {
  line.text("clock ").number(m.year, 4).text("-").number(m.month, 2).text("-").number(m.day, 2);
  line.text(" ").number(m.hour, 2).text(":").number(m.minute, 2).text(":").number(m.second, 2);
  // number pads but does not cut, so the remainder keeps the hundredths to the two digits the
  // reader expects.
  line.text(".").number(m.hundredths % 100, 2);
  if (count > 1) line.text(" x").number(count);
  line.text("\n");
}

std::string afterLine(std::uint64_t polls, std::uint64_t millis) {
  LineBuffer line;
  afterLine(line, polls, millis);
  return std::string(line.view());
}

std::string keyLine(Keystroke key) {
  const std::optional<std::string> name = testing::keyName(key);
  // Both bytes are written even for a named key, which lets the reader check the name against them
  // and restore a key without one.
  return "key " + (name ? *name : std::string(kUnnamedKey)) + " " + hex(key.character) + " " + hex(key.scanCode) + "\n";
}

std::string flagsLine(std::uint8_t flags) {
  std::string line = "flags";
  for (const FlagName& flag : kFlagNames) {
    if ((flags & flag.bit) != 0) line += " " + std::string(flag.name);
  }
  // The reader refuses flags with nothing after it, so no bits are spelled none.
  return flags == 0 ? "flags none\n" : line + "\n";
}

std::string moveLine(std::uint16_t x, std::uint16_t y) {
  return "move " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

std::string buttonLine(std::uint16_t button, bool down) {
  const std::string name = button < kButtonNames.size() ? std::string(kButtonNames[button]) : std::to_string(button);
  return (down ? "press " : "release ") + name + "\n";
}

std::string sizeLine(std::uint16_t columns, std::uint16_t rows) {
  return "size " + std::to_string(columns) + " " + std::to_string(rows) + "\n";
}

std::string clockLine(const ClockMoment& m, std::uint32_t count) {
  LineBuffer line;
  clockLine(line, m, count);
  return std::string(line.view());
}

std::string endLine(int signal) {
  const std::string_view name = signalName(signal);
  return name.empty() ? "end\n" : "end by " + std::string(name) + "\n";
}

std::string checkBlock(std::string_view label, const testing::Page& page) {
  std::string block = "check " + std::string(label) + " " + std::to_string(page.columns) + "x" +
                      std::to_string(page.rows) + " mode " + std::to_string(page.mode) + " cursor " +
                      std::to_string(page.cursorRow + 1) + " " + std::to_string(page.cursorColumn + 1) + " " +
                      hex(static_cast<std::uint8_t>(page.cursorShape >> 8)) +
                      hex(static_cast<std::uint8_t>(page.cursorShape & 0xFF)) + "\n";
  for (const std::string& row : page.text()) block += "|" + row + "|\n";

  // Each attribute gets the next letter as its first cell comes.
  std::array<int, 256> symbolOf{};
  // Minus one marks an attribute with no letter yet, as 0 is the index of the first letter.
  symbolOf.fill(-1);
  std::string legend;
  std::size_t used = 0;
  for (const testing::Cell& cell : page.cells) {
    if (symbolOf[cell.attribute] >= 0) continue;
    if (used == kLegendSymbols.size()) {
      // One past the size tells a page with too many attributes from one that uses every letter
      // exactly, which still gets a letter legend.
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

// Copies the recording with the blocks of some checkpoints replaced. pages goes by the index of
// session.checkpoints; a checkpoint with no page there keeps its old lines. next only moves
// forward, so checkpoints must be in file order.
std::string withCheckpoints(const Session& session, const std::vector<std::optional<testing::Page>>& pages) {
  std::string text;
  std::size_t next = 0;
  for (unsigned line = 1; line <= session.lines.size(); ++line) {
    while (next < session.checkpoints.size() && session.checkpoints[next].lastLine < line) ++next;
    if (next < session.checkpoints.size() && next < pages.size() && pages[next] &&
        line >= session.checkpoints[next].firstLine) {
      const Checkpoint& check = session.checkpoints[next];
      text += checkBlock(check.label, *pages[next]);
      // Jumps over the old block; the loop's ++line then goes to the line after it.
      line = check.lastLine;
      continue;
    }
    text += session.line(line - 1);
    text += "\n";
  }
  return text;
}

}  // namespace fieldbox::session
