/*
 * Turns lines of text into input steps queued on a ScriptedHost. readScript reads and numbers the
 * lines, drops blanks and those starting with #, and hands the others to readStep, which splits
 * off the verb, checks its operands and calls the host. A fault travels back as bare text and gets
 * its line number in readScript, which stops there.
 */
#include "frontend/script_file.hpp"

#include <charconv>
#include <cstdint>
#include <string_view>

#include "fieldbox/testing/keys.hpp"

namespace fieldbox::frontend {

namespace {

// Script lines longer than this are no script.
constexpr std::size_t kLongestLine = 4096;

// The whole of text must be digits: from_chars takes no leading space or plus sign, and stopping
// early, as on "12x", fails the end test. The limit is tested after value is written, so "300"
// against 255 returns false but leaves 300 in value.
bool number(std::string_view text, unsigned limit, unsigned& value) {
  const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), value);
  return fault == std::errc{} && end == text.data() + text.size() && value <= limit;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\t')) text.remove_suffix(1);
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  return text;
}

// One step; false with the fault when the line is none.
bool readStep(std::string_view line, testing::ScriptedHost& host, std::string& fault) {
  const std::size_t space = line.find(' ');
  const std::string_view verb = line.substr(0, space);
  // Only the one space after the verb goes, so further spaces belong to the text typed.
  const std::string_view rest = space == std::string_view::npos ? std::string_view{} : line.substr(space + 1);
  if (verb == "text") {
    host.type(rest);
    return true;
  }
  if (verb == "key") {
    const std::string_view name = trimmed(rest);
    if (!testing::keyNamed(name)) {
      fault = "no key is named \"" + std::string(name) + "\"";
      return false;
    }
    host.key(name);
    return true;
  }
  if (verb == "click") {
    const std::string_view numbers = trimmed(rest);
    const std::size_t gap = numbers.find(' ');
    unsigned row = 0;
    unsigned column = 0;
    // The npos test must come first, since gap + 1 would otherwise wrap to 0. Trimming the second
    // half lets several spaces stand between the numbers.
    if (gap == std::string_view::npos || !number(numbers.substr(0, gap), 255, row) ||
        !number(trimmed(numbers.substr(gap + 1)), 255, column) || row == 0 || column == 0) {
      fault = "click takes a row and a column from 1";
      return false;
    }
    // The script gives row then column from 1, the host takes column then row from 0: "click 3 10"
    // becomes clickCell(9, 2).
    host.clickCell(static_cast<std::uint16_t>(column - 1), static_cast<std::uint16_t>(row - 1));
    return true;
  }
  if (verb == "idle") {
    unsigned count = 0;
    if (!number(trimmed(rest), 1'000'000, count)) {
      fault = "idle takes a count of polls up to 1000000";
      return false;
    }
    host.idle(count);
    return true;
  }
  fault = "a step is text, key, click or idle, not \"" + std::string(verb) + "\"";
  return false;
}

}  // namespace

bool readScript(std::istream& script, testing::ScriptedHost& host, std::string& error) {
  std::string line;
  for (unsigned number = 1; std::getline(script, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string fault;
    if (line.size() > kLongestLine) {
      fault = "the line is longer than " + std::to_string(kLongestLine) + " characters";
    } else {
      // The text of a text step is kept as it stands, spaces and all.
      const std::string_view step =
          line.rfind("text ", 0) == 0 ? std::string_view(line) : trimmed(std::string_view(line));
      // readStep runs only for a line that is neither blank nor a comment; skipped lines still
      // count in the number reported.
      if (step.empty() || step.front() == '#' || readStep(step, host, fault)) continue;
    }
    error = "line " + std::to_string(number) + ": " + fault;
    return false;
  }
  // getline ends the loop at the end of the file as well as on a read error; only bad() tells the
  // error apart.
  if (script.bad()) {
    error = "the script cannot be read";
    return false;
  }
  return true;
}

}  // namespace fieldbox::frontend
