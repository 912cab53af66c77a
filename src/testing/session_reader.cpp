// Reads a recorded session, line by line, refusing at the first line that
// is not one the writer makes: the number of the line and what is wrong.
#include <charconv>
#include <chrono>
#include <limits>
#include <sstream>

#include "fieldbox/testing/keys.hpp"
#include "testing/session_format.hpp"

namespace fieldbox::session {
namespace {

// No line the writer makes comes near this; a longer one is no recording.
constexpr std::size_t kLongestLine = 4096;
// Columns and rows of a checkpoint are kept in bytes, so checkLine must refuse anything above 255
// before it narrows them.
constexpr unsigned kMostPageSide = 255;

// Carries what is wrong from any depth of the parsing up to readSession, which catches it. The
// text leaves out the line number, since readSession puts that in front from Reader::line().
class Fault {
 public:
  explicit Fault(std::string text) : text_(std::move(text)) {}
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// The words of a line into out, which keeps its room from line to line.
void words(std::string_view line, std::vector<std::string_view>& out) {
  out.clear();
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && line[at] == ' ') ++at;
    const std::size_t start = at;
    while (at < line.size() && line[at] != ' ') ++at;
    // Spaces at the end of the line bring at to the end with start equal to it; the test keeps
    // that from becoming an empty word.
    if (at > start) out.push_back(line.substr(start, at - start));
  }
}

// Takes a whole word as a decimal number from 0 to limit, both included. from_chars reports a
// value too large for Number, and the comparison of end refuses trailing characters, so "12x"
// fails. It may leave 12 in value even so: use value after a true result.
template <typename Number>
bool number(std::string_view text, Number limit, Number& value) {
  if (text.empty() || text.size() > 20) return false;
  const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), value);
  return fault == std::errc{} && end == text.data() + text.size() && value <= limit;
}

// The count of digits is exact, so "F" is refused where two are asked for and "1F" gives 31.
// Letters of either case are taken, a 0x prefix is not.
bool hexNumber(std::string_view text, std::size_t digits, unsigned& value) {
  if (text.size() != digits) return false;
  const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  return fault == std::errc{} && end == text.data() + text.size();
}

// Gives 0 for a name that kEndSignals lacks. endLine turns the result back into a name through
// signalName and takes an empty one as unknown.
int signalNumber(std::string_view name) {
  for (const SignalName& known : kEndSignals) {
    if (known.name == name) return known.signal;
  }
  return 0;
}

std::string quoted(std::string_view text) {
  constexpr std::size_t kShown = 40;
  return "\"" + std::string(text.substr(0, kShown)) + (text.size() > kShown ? "...\"" : "\"");
}

// The code points of a line of UTF-8, or nothing where it is not UTF-8.
std::optional<std::vector<char32_t>> decodeUtf8(std::string_view text) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t code = 0;
    // The smallest code point that needs this many bytes. Longer spellings of a smaller one are
    // refused below: C0 80 would decode to 0, which is under 0x80.
    char32_t least = 0;
    if (lead < 0x80) {
      length = 1;
      code = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2;
      code = lead & 0x1FU;
      least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      code = lead & 0x0FU;
      least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      code = lead & 0x07U;
      least = 0x10000;
    } else {
      return std::nullopt;
    }
    // Tested before the loop reads text[i + k], so a sequence cut short at the end of the text is
    // refused and not read past.
    if (i + length > text.size()) return std::nullopt;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      // Each following byte adds six bits: C3 A9 starts at 3 and becomes 3 * 64 + 41 = 233, or
      // U+00E9.
      code = code << 6U | (next & 0x3FU);
    }
    // Surrogates, D800 to DFFF, are no characters by themselves, and a four-byte lead can spell
    // values above 10FFFF; both are refused along with the overlong forms.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
    out.push_back(code);
    i += length;
  }
  return out;
}

// Text with no control codes: what an editor shows as a line. ASCII is
// taken as it is; the rest must be UTF-8.
bool plainText(std::string_view line) {
  bool ascii = true;
  for (const char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return false;
    ascii = ascii && byte < 0x80;
  }
  return ascii || decodeUtf8(line).has_value();
}

// Walks the text once and fills the session it refers to, which must outlive it. part_ says which
// kind of line comes next, and the handlers move it on when a part is complete. A fault leaves by
// exception, with the session filled up to that place; the counters are not reset, so a Reader
// serves for one call of read.
class Reader {
 public:
  explicit Reader(Session& session) : session_(session) {}

  void read(std::string_view text);
  // The line at fault.
  unsigned line() const { return line_; }

 private:
  void versionLine(std::string_view line);
  void stepLine(std::string_view line);
  void checkLine(const std::vector<std::string_view>& w);
  void textRow(std::string_view line);
  void legendLine(std::string_view line);
  void attributeRow(std::string_view line);
  void endLine(const std::vector<std::string_view>& w);

  void after(const std::vector<std::string_view>& w);
  void key(const std::vector<std::string_view>& w);
  void flags(const std::vector<std::string_view>& w);
  void clock(const std::vector<std::string_view>& w);
  Step& add(StepKind kind, std::uint16_t first = 0, std::uint16_t second = 0);
  std::uint16_t button(const std::vector<std::string_view>& w) const;
  void arguments(const std::vector<std::string_view>& w, std::size_t count, const char* form) const;

  // The order is version, steps, then ended; a check line leads from steps through textRows,
  // legend and attributeRows and back to steps.
  enum class Part : std::uint8_t { version, steps, textRows, legend, attributeRows, ended };

  Session& session_;
  Part part_ = Part::version;
  // Counted from 1 and raised before a line is examined, so that a fault thrown in its handling
  // names that line.
  unsigned line_ = 0;
  std::uint64_t position_ = 0;
  std::uint64_t millis_ = 0;
  // The checkpoint being read.
  unsigned rowsRead_ = 0;
  bool hexLegend_ = false;
  // Attribute for each ASCII symbol of the current legend, or -1 where the legend gives none,
  // since 0 is a valid attribute.
  std::array<int, 128> legend_{};
  // Views into the session's text, overwritten by the next call of words; the step handlers get
  // this very vector by reference.
  std::vector<std::string_view> words_;
};

void Reader::read(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    ++line_;
    const std::size_t newline = text.find('\n', at);
    const bool cut = newline == std::string_view::npos;
    std::string_view line = text.substr(at, cut ? std::string_view::npos : newline - at);
    const std::size_t start = at;
    at = cut ? text.size() : newline + 1;
    if (line.size() > kLongestLine) throw Fault("the line is longer than " + std::to_string(kLongestLine) + " bytes");
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Offset and length refer to the text as given, which readSession takes from session.text. The
    // length leaves out the line ending.
    session_.lines.push_back({start, line.size()});
    if (!plainText(line)) throw Fault("binary data, not a line of text");
    // A last line with no end of line is a file cut short, unless it is
    // the end line itself.
    if (cut && line != "end" && line.substr(0, 4) != "end " && part_ != Part::ended) {
      throw Fault("the recording is cut off in this line");
    }

    switch (part_) {
      case Part::version: versionLine(line); break;
      case Part::steps: stepLine(line); break;
      case Part::textRows: textRow(line); break;
      case Part::legend: legendLine(line); break;
      case Part::attributeRows: attributeRow(line); break;
      case Part::ended:
        if (!line.empty() && line.front() != '#') throw Fault("there is more after the end line");
        break;
    }
  }
  line_ = line_ == 0 ? 1 : line_;
  if (part_ == Part::version) throw Fault("the file is empty: not a fieldbox recording");
  if (part_ == Part::textRows || part_ == Part::legend || part_ == Part::attributeRows) {
    const Checkpoint& check = session_.checkpoints.back();
    throw Fault("the recording ends inside the checkpoint of line " + std::to_string(check.firstLine) +
                ": it was cut short");
  }
  if (part_ != Part::ended) throw Fault("the recording ends without its end line: it was cut short");
}

void Reader::versionLine(std::string_view line) {
  if (line == kVersionLine) {
    part_ = Part::steps;
    return;
  }
  const std::string_view prefix = "fieldbox session ";
  if (line.substr(0, prefix.size()) == prefix) {
    throw Fault("the recording is of version " + quoted(line.substr(prefix.size())) + "; this library reads version " +
                std::string(kVersionLine.substr(prefix.size())));
  }
  throw Fault("not a fieldbox recording: it begins " + quoted(line) + ", not \"" + std::string(kVersionLine) + "\"");
}

// count includes the verb: "move X Y" is 3. Call it before indexing w, as w[1] and w[2] are sure
// to exist once it has passed.
void Reader::arguments(const std::vector<std::string_view>& w, std::size_t count, const char* form) const {
  if (w.size() != count) throw Fault(std::string("the line should read \"") + form + "\"");
}

// Stamps the step with the polls, the time and the line reached so far, so an after line shifts
// the steps below it and none above. Do not keep the returned reference once another step is
// added.
Step& Reader::add(StepKind kind, std::uint16_t first, std::uint16_t second) {
  Step step;
  step.kind = kind;
  // Steps before the first "after" come at the first look.
  step.poll = position_ == 0 ? 1 : position_;
  step.millis = millis_;
  step.first = first;
  step.second = second;
  step.line = line_;
  session_.steps.push_back(step);
  return session_.steps.back();
}

// Empty lines and # comments pass between steps; within a checkpoint the row and legend handlers
// refuse them.
void Reader::stepLine(std::string_view line) {
  if (line.empty() || line.front() == '#') return;
  words(line, words_);
  const std::vector<std::string_view>& w = words_;
  // The writer never makes one; a line emptied by hand is left empty.
  if (w.empty()) throw Fault("a line of only spaces is no step: leave it empty or write the step");
  const std::string_view verb = w.front();
  if (verb == "after") return after(w);
  if (verb == "key") return key(w);
  if (verb == "flags") return flags(w);
  if (verb == "clock") return clock(w);
  if (verb == "check") return checkLine(w);
  if (verb == "end") return endLine(w);
  if (verb == "move") {
    arguments(w, 3, "move X Y");
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    if (!number<std::uint16_t>(w[1], 0xFFFF, x) || !number<std::uint16_t>(w[2], 0xFFFF, y)) {
      throw Fault("move takes the driver's X and Y, each 0 to 65535");
    }
    add(StepKind::move, x, y);
    return;
  }
  if (verb == "press" || verb == "release") {
    add(verb == "press" ? StepKind::press : StepKind::release, button(w));
    return;
  }
  if (verb == "size") {
    arguments(w, 3, "size COLUMNS ROWS");
    std::uint16_t columns = 0;
    std::uint16_t rows = 0;
    if (!number<std::uint16_t>(w[1], 9999, columns) || !number<std::uint16_t>(w[2], 9999, rows) || columns == 0 ||
        rows == 0) {
      throw Fault("size takes the columns and the rows, 1 to 9999");
    }
    add(StepKind::size, columns, rows);
    return;
  }
  throw Fault("no step is called " + quoted(verb) +
              "; the steps are after, key, flags, move, press, release, size, clock, check and end");
}

void Reader::after(const std::vector<std::string_view>& w) {
  if ((w.size() != 3 && w.size() != 4) || (w[2] != "polls" && w[2] != "poll")) {
    throw Fault("the line should read \"after COUNT polls [SECONDSs]\"");
  }
  std::uint64_t polls = 0;
  if (!number<std::uint64_t>(w[1], kMostPollsALine, polls) || polls == 0) {
    throw Fault("after counts 1 to " + std::to_string(kMostPollsALine) + " polls");
  }
  // Unsigned addition would wrap without notice, so the room left is compared before adding.
  if (position_ > std::numeric_limits<std::uint64_t>::max() - polls) throw Fault("the count of polls overflows");
  position_ += polls;
  if (w.size() == 4) {
    // SECONDS.MMMs, the fraction of one to three digits.
    std::string_view time = w[3];
    if (time.size() < 2 || time.back() != 's') throw Fault("the time after the polls is in seconds, as 0.840s");
    // With the s gone, 0.840 splits at the dot into whole 0 and fraction 840, adding 840
    // milliseconds.
    time.remove_suffix(1);
    const std::size_t dot = time.find('.');
    const std::string_view whole = time.substr(0, dot);
    // Without a dot, dot + 1 would wrap to 0 and take the whole number for the fraction.
    const std::string_view fraction = dot == std::string_view::npos ? std::string_view{} : time.substr(dot + 1);
    std::uint64_t seconds = 0;
    std::uint64_t part = 0;
    // A dot calls for digits after it: 5s is taken, 5.s is refused, and so is a fourth decimal.
    if (!number<std::uint64_t>(whole, kMostMillisALine / 1000, seconds) ||
        (dot != std::string_view::npos &&
         (fraction.empty() || fraction.size() > 3 || !number<std::uint64_t>(fraction, 999, part)))) {
      throw Fault("the time after the polls is in seconds, as 0.840s, up to a week");
    }
    // Scales short fractions to milliseconds: 0.5s gives part 5, multiplied twice to 500. With no
    // dot, part stays 0.
    for (std::size_t digits = fraction.size(); digits < 3; ++digits) part *= 10;
    millis_ += seconds * 1000 + part;
  }
}

void Reader::key(const std::vector<std::string_view>& w) {
  if (w.size() != 2 && w.size() != 4) throw Fault("the line should read \"key NAME [CHARACTER SCAN]\"");
  const std::string_view name = w[1];
  const std::optional<Keystroke> named = name == kUnnamedKey ? std::nullopt : testing::keyNamed(name);
  if (name != kUnnamedKey && !named) throw Fault("no key is named " + quoted(name));
  if (w.size() == 2) {
    if (!named) throw Fault("an unnamed key needs its character and scan code");
    const Keystroke key = *named;
    add(StepKind::key, key.character, key.scanCode);
    return;
  }
  unsigned character = 0;
  unsigned scan = 0;
  if (!hexNumber(w[2], 2, character) || !hexNumber(w[3], 2, scan)) {
    throw Fault("a key's character and scan code are two hexadecimal digits each");
  }
  const Keystroke given{static_cast<std::uint8_t>(character), static_cast<std::uint8_t>(scan)};
  // For the unnamed key value_or gives the key itself, so the comparison passes; a named key must
  // match both bytes.
  if (named.value_or(given) != given) {
    throw Fault("the key " + quoted(name) + " is not character " + std::string(w[2]) + " with scan code " +
                std::string(w[3]) + "; write both as the key gives them, or \"unnamed\" for the name");
  }
  add(StepKind::key, given.character, given.scanCode);
}

void Reader::flags(const std::vector<std::string_view>& w) {
  if (w.size() < 2) throw Fault("the line should read \"flags none\" or \"flags\" and the bits that are on");
  if (w.size() == 2 && w[1] == "none") {
    add(StepKind::flags, 0);
    return;
  }
  std::uint8_t flags = 0;
  for (std::size_t i = 1; i < w.size(); ++i) {
    bool known = false;
    for (const FlagName& flag : kFlagNames) {
      if (w[i] != flag.name) continue;
      known = true;
      flags = static_cast<std::uint8_t>(flags | flag.bit);
    }
    if (!known) {
      throw Fault("no shift flag is called " + quoted(w[i]) +
                  "; they are insert, caps, num, scroll, alt, ctrl, lshift and rshift");
    }
  }
  add(StepKind::flags, flags);
}

std::uint16_t Reader::button(const std::vector<std::string_view>& w) const {
  arguments(w, 2, "press BUTTON");
  for (std::size_t b = 0; b < kButtonNames.size(); ++b) {
    if (w[1] == kButtonNames[b]) return static_cast<std::uint16_t>(b);
  }
  throw Fault("no button is called " + quoted(w[1]) + "; they are left, right and middle");
}

void Reader::clock(const std::vector<std::string_view>& w) {
  constexpr const char* kForm = "the line should read \"clock YYYY-MM-DD HH:MM:SS.hh [xCOUNT]\"";
  if (w.size() != 3 && w.size() != 4) throw Fault(kForm);
  const std::string_view date = w[1];
  const std::string_view time = w[2];
  unsigned year = 0;
  unsigned month = 0;
  unsigned day = 0;
  unsigned hour = 0;
  unsigned minute = 0;
  unsigned second = 0;
  unsigned hundredths = 0;
  // The lengths are tested first, and || stops at a wrong shape, so the substr calls below stay
  // within both words.
  const bool shaped = date.size() == 10 && date[4] == '-' && date[7] == '-' && time.size() == 11 && time[2] == ':' &&
                      time[5] == ':' && time[8] == '.';
  if (!shaped || !number<unsigned>(date.substr(0, 4), 9999, year) || !number<unsigned>(date.substr(5, 2), 12, month) ||
      !number<unsigned>(date.substr(8, 2), 31, day) || !number<unsigned>(time.substr(0, 2), 23, hour) ||
      !number<unsigned>(time.substr(3, 2), 59, minute) || !number<unsigned>(time.substr(6, 2), 59, second) ||
      !number<unsigned>(time.substr(9, 2), 99, hundredths)) {
    throw Fault(kForm);
  }
  const std::chrono::year_month_day civil{std::chrono::year{static_cast<int>(year)}, std::chrono::month{month},
                                          std::chrono::day{day}};
  // The limits above let February 30 through, as each part is checked alone; ok() refuses it. The
  // calendar of std::chrono has a year 0, so that is refused apart.
  if (!civil.ok() || year == 0) throw Fault("the clock's date " + std::string(date) + " is no day of the calendar");
  ClockReading reading;
  reading.moment = {static_cast<std::uint16_t>(year),     static_cast<std::uint8_t>(month),
                    static_cast<std::uint8_t>(day),       static_cast<std::uint8_t>(hour),
                    static_cast<std::uint8_t>(minute),    static_cast<std::uint8_t>(second),
                    static_cast<std::uint8_t>(hundredths)};
  reading.line = line_;
  if (w.size() == 4) {
    std::uint32_t count = 0;
    if (w[3].size() < 2 || w[3].front() != 'x' || !number<std::uint32_t>(w[3].substr(1), kMostClockRepeats, count) ||
        count == 0) {
      throw Fault("a clock's count of readings is written x2, x3, ...");
    }
    reading.count = count;
  }
  session_.clock.push_back(reading);
}

// Reads the head of a checkpoint, stores it with no cells yet, and sends the following lines to
// textRow. The nine words are counted first so the indexing below holds.
void Reader::checkLine(const std::vector<std::string_view>& w) {
  constexpr const char* kForm = "the line should read \"check LABEL COLUMNSxROWS mode MODE cursor ROW COLUMN SHAPE\"";
  if (w.size() != 9 || w[3] != "mode" || w[5] != "cursor") throw Fault(kForm);
  Checkpoint check;
  check.label = std::string(w[1]);
  check.firstLine = line_;
  const std::string_view size = w[2];
  const std::size_t cross = size.find('x');
  unsigned columns = 0;
  unsigned rows = 0;
  // 80x25 splits at the first x into 80 and 25; a second x stays in the rows and makes number
  // fail.
  if (cross == std::string_view::npos || !number<unsigned>(size.substr(0, cross), kMostPageSide, columns) ||
      !number<unsigned>(size.substr(cross + 1), kMostPageSide, rows) || columns == 0 || rows == 0) {
    throw Fault("a checkpoint's size is COLUMNSxROWS, each 1 to " + std::to_string(kMostPageSide));
  }
  unsigned mode = 0;
  unsigned row = 0;
  unsigned column = 0;
  unsigned shape = 0;
  if (!number<unsigned>(w[4], 0xFF, mode) || !number<unsigned>(w[6], 256, row) ||
      !number<unsigned>(w[7], 256, column) || row == 0 || column == 0 || !hexNumber(w[8], 4, shape)) {
    throw Fault(
        "a checkpoint's mode is 0 to 255, its cursor's row and column 1 to 256 and its shape four "
        "hexadecimal digits");
  }
  check.page.mode = static_cast<std::uint8_t>(mode);
  check.page.columns = static_cast<std::uint8_t>(columns);
  check.page.rows = static_cast<std::uint8_t>(rows);
  // The line counts the cursor from 1, the page from 0, so 1 to 256 becomes 0 to 255 and fits a
  // byte.
  check.page.cursorRow = static_cast<std::uint8_t>(row - 1);
  check.page.cursorColumn = static_cast<std::uint8_t>(column - 1);
  check.page.cursorShape = static_cast<std::uint16_t>(shape);
  check.page.cells.reserve(static_cast<std::size_t>(columns) * rows);
  // A checkpoint with the end label makes no step; its index goes to endCheck. Any other becomes a
  // step whose first is the index. Both use size() as the index to come, so push_back has to
  // follow.
  if (check.label == kEndLabel) {
    session_.endCheck = session_.checkpoints.size();
  } else {
    add(StepKind::check, static_cast<std::uint16_t>(session_.checkpoints.size()));
  }
  session_.checkpoints.push_back(std::move(check));
  rowsRead_ = 0;
  part_ = Part::textRows;
}

void Reader::textRow(std::string_view line) {
  Checkpoint& check = session_.checkpoints.back();
  const std::string where =
      "row " + std::to_string(rowsRead_ + 1) + " of the checkpoint of line " + std::to_string(check.firstLine);
  // A lone | is both first and last character, so the size test is needed to ask for two.
  if (line.size() < 2 || line.front() != '|' || line.back() != '|') {
    throw Fault(where + " should stand between two | (the checkpoint holds " + std::to_string(check.page.rows) +
                " rows)");
  }
  // The bars are ASCII, so the text between them is still whole UTF-8. Should decoding fail, the
  // empty vector has 0 cells and the count below refuses it, as columns is at least 1.
  const std::vector<char32_t> codes = decodeUtf8(line.substr(1, line.size() - 2)).value_or(std::vector<char32_t>{});
  if (codes.size() != check.page.columns) {
    throw Fault(where + " has " + std::to_string(codes.size()) + " cells, not " + std::to_string(check.page.columns));
  }
  for (std::size_t c = 0; c < codes.size(); ++c) {
    const std::optional<std::uint8_t> code = testing::fromGlyph(codes[c]);
    if (!code) throw Fault(where + ": the character in column " + std::to_string(c + 1) + " is no screen character");
    // The attribute is 0 until attributeRow fills it in; cells grow row by row, which its indexing
    // relies on.
    check.page.cells.push_back({*code, 0});
  }
  if (++rowsRead_ == check.page.rows) part_ = Part::legend;
}

void Reader::legendLine(std::string_view line) {
  const Checkpoint& check = session_.checkpoints.back();
  words(line, words_);
  const std::vector<std::string_view>& w = words_;
  // An extra text row arrives here, because textRow has moved part_ on after the last row, so the
  // message names both causes.
  if (w.empty() || w.front() != "legend") {
    throw Fault("the checkpoint of line " + std::to_string(check.firstLine) + " has more rows than " +
                std::to_string(check.page.rows) + ", or no legend after them");
  }
  // Clears the letters of the checkpoint before, so that a row cannot borrow one its own legend
  // lacks.
  legend_.fill(-1);
  hexLegend_ = w.size() == 2 && w[1] == kLegendInHex;
  for (std::size_t i = 1; i < w.size() && !hexLegend_; ++i) {
    unsigned attribute = 0;
    const std::string_view entry = w[i];
    if (entry.size() != 4 || entry[1] != '=' || kLegendSymbols.find(entry[0]) == std::string_view::npos ||
        !hexNumber(entry.substr(2), 2, attribute)) {
      throw Fault("a legend gives each letter its attribute, as a=1F; " + quoted(entry) + " is none");
    }
    const auto symbol = static_cast<unsigned char>(entry[0]);
    if (legend_[symbol] >= 0) throw Fault("the legend gives " + std::string(1, entry[0]) + " twice");
    legend_[symbol] = static_cast<int>(attribute);
  }
  rowsRead_ = 0;
  part_ = Part::attributeRows;
}

void Reader::attributeRow(std::string_view line) {
  Checkpoint& check = session_.checkpoints.back();
  const std::string where = "attribute row " + std::to_string(rowsRead_ + 1) + " of the checkpoint of line " +
                            std::to_string(check.firstLine);
  if (line.size() < 2 || line.front() != ':' || line.back() != ':') {
    throw Fault(where + " should stand between two : (the checkpoint holds " + std::to_string(check.page.rows) +
                " rows)");
  }
  const std::string_view cells = line.substr(1, line.size() - 2);
  // A legend in hex means two digits a cell, so 80 columns take 160 characters; otherwise each
  // cell is one symbol.
  const std::size_t perCell = hexLegend_ ? 2 : 1;
  if (cells.size() != check.page.columns * perCell) {
    throw Fault(where + " has " + std::to_string(cells.size() / perCell) + " cells, not " +
                std::to_string(check.page.columns));
  }
  // Cells lie row after row: with 80 columns the third row, rowsRead_ 2, starts at cell 160.
  const std::size_t rowStart = static_cast<std::size_t>(rowsRead_) * check.page.columns;
  for (std::size_t c = 0; c < check.page.columns; ++c) {
    unsigned attribute = 0;
    if (hexLegend_) {
      if (!hexNumber(cells.substr(c * 2, 2), 2, attribute)) {
        throw Fault(where + ": column " + std::to_string(c + 1) + " is not two hexadecimal digits");
      }
    } else {
      const auto symbol = static_cast<unsigned char>(cells[c]);
      // Bytes of 128 and above can occur in a UTF-8 line and lie outside legend_, so the range is
      // tested before the lookup.
      if (symbol >= legend_.size() || legend_[symbol] < 0) {
        throw Fault(where + ": the legend has no " + quoted(cells.substr(c, 1)) + " (column " + std::to_string(c + 1) +
                    ")");
      }
      attribute = static_cast<unsigned>(legend_[symbol]);
    }
    check.page.cells[rowStart + c].attribute = static_cast<std::uint8_t>(attribute);
  }
  if (++rowsRead_ < check.page.rows) return;
  // Set once the last row has passed; endLine and withCheckpoints use it to find where the block
  // ends.
  check.lastLine = line_;
  part_ = Part::steps;
}

void Reader::endLine(const std::vector<std::string_view>& w) {
  if (w.size() == 3 && w[1] == "by" && !signalName(signalNumber(w[2])).empty()) {
    session_.endSignal = signalNumber(w[2]);
  } else if (w.size() != 1) {
    throw Fault(
        "the line should read \"end\", or \"end by\" and the signal that ended the program: SIGINT, "
        "SIGTERM, SIGHUP or SIGQUIT");
  }
  // A checkpoint named end is the screen as the program ended: it stands
  // just before the end line, and nowhere else.
  for (const Checkpoint& check : session_.checkpoints) {
    // The last attribute row must be the very line before, so not even an empty line or comment
    // may come between. Of two checkpoints with this label the earlier one fails the test.
    if (check.label == kEndLabel && check.lastLine != line_ - 1) {
      line_ = check.firstLine;
      throw Fault("the checkpoint called end stands just before the end line, and there is only one");
    }
  }
  session_.polls = position_;
  session_.millis = millis_;
  session_.endLine = line_;
  part_ = Part::ended;
}

}  // namespace

// Clears session first, so the text passed in must not be a view into the old session.text. On
// false, session keeps what was read before the fault and error has the message; on true, error is
// left as it was.
bool readSession(std::string_view text, Session& session, std::string& error) {
  session = Session{};
  session.text = std::string(text);
  Reader reader(session);
  // The reader stops at its first fault by throwing it; nothing else throws
  // through it, and the fault never leaves this function.
  try {
    reader.read(session.text);
    return true;
  } catch (const Fault& fault) {
    error = "line " + std::to_string(reader.line()) + ": " + fault.text();
  }
  return false;
}

// Reads the stream to its end, then hands the text to the overload above. When the stream goes
// bad, session is not touched.
bool readSession(std::istream& in, Session& session, std::string& error) {
  std::ostringstream text;
  // An empty stream sets failbit on text and leaves it empty; the other overload then reports an
  // empty file.
  text << in.rdbuf();
  if (in.bad()) {
    error = "the recording cannot be read";
    return false;
  }
  return readSession(text.str(), session, error);
}

}  // namespace fieldbox::session
