// A recorded session as text: one step a line under a version line, the
// steps placed at the looks the program took at its input, and screen
// checkpoints as blocks of rows. The reader refuses anything else with the
// number of the line at fault; the writers give the lines the reader takes.
//
//   fieldbox session 1
//   size 80 25                    the front end's columns and rows
//   after 37 polls 0.840s         37 looks at the input later, 0.84 s later
//   key a 61 1E                   a key in the BIOS buffer: name, character, scan code
//   flags num lshift              the shift flags byte, by its bits' names
//   move 320 96                   the mouse, in driver coordinates
//   press left                    a button down (left, right, middle)
//   release left
//   clock 2025-01-07 14:03:22.41 x2   the moment the clock gave, to two readings
//   check F12 80x25 mode 3 cursor 7 21 0607   the screen, then its rows:
//   |...80 characters...|          each row's characters, as the PC draws them
//   legend a=17 b=1F               a letter for each attribute
//   :aaaabbbb...:                  each row's attributes, by the legend
//   end                            or "end by SIGTERM": a signal ended the program
//
// A look at the input is any keyboard, shift-flag or mouse query; steps with
// no "after" between them come at the same look. The clock's readings are
// handed out in order, one a reading, wherever they stand. "check end" is
// the screen as the program ended, just before the end line.
#ifndef FIELDBOX_SRC_TESTING_SESSION_FORMAT_HPP
#define FIELDBOX_SRC_TESTING_SESSION_FORMAT_HPP

#include <array>
#include <csignal>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fieldbox/emulated/dos_clock.hpp"
#include "fieldbox/pc_facts.hpp"
#include "fieldbox/platform.hpp"
#include "fieldbox/testing/page.hpp"

namespace fieldbox::session {

inline constexpr std::string_view kVersionLine = "fieldbox session 1";
inline constexpr std::string_view kEndLabel = "end";
// Polls one "after" line may stand for: days of a user's idling at the pace
// a front end polls, and a bound on how long a replay can be made to run.
inline constexpr std::uint64_t kMostPollsALine = 100'000'000;
// A pause longer than a week is no pause a recording holds.
inline constexpr std::uint64_t kMostMillisALine = 7ULL * 24 * 3600 * 1000;
// Readings of one moment a clock line may count.
inline constexpr std::uint32_t kMostClockRepeats = 1'000'000'000;

struct FlagName {
  std::uint8_t bit;
  std::string_view name;
};
// The shift flags byte's bits, high to low, as a flags line names them.
inline constexpr std::array<FlagName, 8> kFlagNames = {{
    {kKeyFlagInsert, "insert"},
    {kKeyFlagCapsLock, "caps"},
    {kKeyFlagNumLock, "num"},
    {kKeyFlagScrollLock, "scroll"},
    {kKeyFlagAlt, "alt"},
    {kKeyFlagCtrl, "ctrl"},
    {kKeyFlagLeftShift, "lshift"},
    {kKeyFlagRightShift, "rshift"},
}};
// The driver's buttons by number.
inline constexpr std::array<std::string_view, 3> kButtonNames = {"left", "right", "middle"};
// The letters a legend gives attributes, in order of their first cell; a
// page of more attributes than these is written in hexadecimal.
inline constexpr std::string_view kLegendSymbols = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
inline constexpr std::string_view kLegendInHex = "hex";
// The word a key line has for a pair no key name gives.
inline constexpr std::string_view kUnnamedKey = "unnamed";

struct SignalName {
  int signal;
  std::string_view name;
};
// The signals that end a program and that an end line may name: the
// recording ends there, and so does its replay.
inline constexpr std::array<SignalName, 4> kEndSignals = {{
    {SIGINT, "SIGINT"},
    {SIGTERM, "SIGTERM"},
    {SIGHUP, "SIGHUP"},
    {SIGQUIT, "SIGQUIT"},
}};
// The name of an ending signal, or empty for another.
std::string_view signalName(int signal);

// A line built in a buffer of its own, with no allocation and nothing a
// signal handler may not call: the end a signal gives a recording is
// written with it, and so are the writer's lines of the same kinds.
class LineBuffer {
 public:
  LineBuffer& text(std::string_view part);
  // A number in decimal, at least digits wide with leading zeros.
  LineBuffer& number(std::uint64_t value, unsigned digits = 1);
  std::string_view view() const { return {bytes_.data(), length_}; }

 private:
  std::array<char, 256> bytes_{};
  std::size_t length_ = 0;
};

void afterLine(LineBuffer& line, std::uint64_t polls, std::uint64_t millis);
void clockLine(LineBuffer& line, const ClockMoment& moment, std::uint32_t count);

enum class StepKind : std::uint8_t { key, flags, move, press, release, size, check };

struct Step {
  StepKind kind = StepKind::key;
  std::uint64_t poll = 1;    // the look it is taken at, from 1
  std::uint64_t millis = 0;  // since the recording began
  std::uint16_t first = 0;   // key: character; flags; move: x; button; size: columns; check: index
  std::uint16_t second = 0;  // key: scan code; move: y; size: rows
  unsigned line = 0;
};

struct Checkpoint {
  std::string label;
  testing::Page page;
  unsigned firstLine = 0;  // the check line
  unsigned lastLine = 0;   // the last attribute row
};

struct ClockReading {
  ClockMoment moment;
  std::uint32_t count = 1;
  unsigned line = 0;
};

struct LineSpan {
  std::size_t start = 0;
  std::size_t length = 0;
};

struct Session {
  // The text as read and where each line lies in it (without its end of
  // line), for a rewrite of the checkpoints.
  std::string text;
  std::vector<LineSpan> lines;
  std::string_view line(std::size_t index) const {
    return std::string_view(text).substr(lines[index].start, lines[index].length);
  }
  std::vector<Step> steps;
  std::vector<Checkpoint> checkpoints;
  std::vector<ClockReading> clock;
  std::uint64_t polls = 0;              // looks at the input up to the end
  std::uint64_t millis = 0;             // the length of the recording
  std::optional<std::size_t> endCheck;  // the checkpoint at the end
  unsigned endLine = 0;
  int endSignal = 0;  // the signal that ended the recorded program, or 0
};

// The whole text; false with "line N: what is wrong" in error.
bool readSession(std::string_view text, Session& session, std::string& error);
bool readSession(std::istream& in, Session& session, std::string& error);

// The lines of each step, ending in a newline.
std::string afterLine(std::uint64_t polls, std::uint64_t millis);
std::string keyLine(Keystroke key);
std::string flagsLine(std::uint8_t flags);
std::string moveLine(std::uint16_t x, std::uint16_t y);
std::string buttonLine(std::uint16_t button, bool down);
std::string sizeLine(std::uint16_t columns, std::uint16_t rows);
std::string clockLine(const ClockMoment& moment, std::uint32_t count);
// "end", or "end by SIGTERM" for a program a signal ended.
std::string endLine(int signal = 0);
std::string checkBlock(std::string_view label, const testing::Page& page);

// The session's text with each checkpoint block replaced by the page given
// for it (or left as it is where none is given).
std::string withCheckpoints(const Session& session, const std::vector<std::optional<testing::Page>>& pages);

}  // namespace fieldbox::session

#endif  // FIELDBOX_SRC_TESTING_SESSION_FORMAT_HPP
