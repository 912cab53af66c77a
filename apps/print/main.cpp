// fieldbox-print: calls the text, number and machine routines on the
// default machine and prints what they give back, one line each.
#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "common/options.hpp"
#include "common/output.hpp"
#include "fieldbox/fieldbox.hpp"

namespace {

// Runs a fixed series of library calls and writes each result as a label padded to 22 columns and
// a text between bars, so leading and trailing blanks can be seen. main refuses arguments other
// than a standard option, then calls the print functions in turn. They share show and standard
// output but no data, so their order decides nothing but the order of the lines.
constexpr apps::Program kProgram = {"fieldbox-print",
                                    "Usage: fieldbox-print\n"
                                    "Calls the text, number and machine routines on the default machine and\n"
                                    "prints what each gives back, one line each, between bars.\n"
                                    "  --help, --version\n"};

using fieldbox::Integer;

// The precision bounds the read by the view's size, so text needs no terminating NUL; the cut-down
// views of the buffers below rely on that.
void show(std::string_view label, std::string_view text) {
  (void)std::printf("%-22s|%.*s|\n", std::string(label).c_str(), static_cast<int>(text.size()), text.data());
}

void printCase() {
  const std::array<std::pair<Integer, const char*>, 3> modes = {
      {{0, "CASESTR small"}, {1, "CASESTR capitals"}, {2, "CASESTR swapped"}}};
  for (const auto& [mode, label] : modes) {
    // Made anew for each mode: CASESTR changes the string in place, so a shared one would carry
    // one mode's result into the next.
    std::string text = "Hello, World 123";
    fieldbox::CASESTR(text, mode);
    show(label, text);
  }
  std::string text = "abcdef";
  fieldbox::CASERANGE(text, Integer{3}, Integer{2}, Integer{1});
  show("CASERANGE 3, 2", text);
}

void printJustification() {
  const std::string source = "  fieldbox  ";
  std::string field(14, ' ');
  fieldbox::SETL(source, field);
  show("SETL into 14", field);
  fieldbox::SETR(source, field);
  show("SETR into 14", field);
}

void printDateAndTime() {
  // Both calls write into this one buffer, and the cut to length keeps what lies behind the new
  // text out of the line.
  std::string date(30, ' ');
  Integer length = 0;
  fieldbox::DATESTR(date, length, Integer{0});
  show("DATESTR long", std::string_view(date).substr(0, static_cast<std::size_t>(length)));
  fieldbox::DATESTR(date, length, Integer{1});
  show("DATESTR short", std::string_view(date).substr(0, static_cast<std::size_t>(length)));
  std::string time(11, ' ');
  fieldbox::TIMESTR(time);
  show("TIMESTR", time);
}

void printSpelledNumbers() {
  const std::array<std::pair<Integer, Integer>, 8> numbers = {
      {{0, 0}, {21, 0}, {45, 1}, {100, 0}, {100, 1}, {1234, 0}, {12, 1}, {-1, 0}}};
  for (const auto& [number, ordinal] : numbers) {
    std::string words(80, ' ');
    Integer length = 0;
    fieldbox::SPELLNUMBER(number, words, length, ordinal);
    // The number is labelled as 16 unsigned bits, so -1 appears as 65535.
    const std::string label = apps::formatted(
        "SPELLNUMBER %u%s", static_cast<unsigned>(static_cast<std::uint16_t>(number)), ordinal != 0 ? " ord" : "");
    show(label, std::string_view(words).substr(0, static_cast<std::size_t>(length)));
  }
}

void printSorts() {
  // Both ends of the 16-bit range are here, where a comparison by 16-bit subtraction would
  // overflow and spoil the order.
  std::vector<Integer> numbers = {5, -1, 3, 0, 32767, -32768, 7};
  fieldbox::BSORTN(static_cast<Integer>(numbers.size()), numbers, Integer{1});
  std::string line;
  for (Integer n : numbers) line += std::to_string(n) + " ";
  line.pop_back();
  show("BSORTN ascending", line);

  std::array<std::string, 5> texts = {"pear", "appl", "kiwi", "Zulu", "fig "};
  // The loop below prints texts, not strings, so the order shows because the sort works through
  // strings on the characters of texts.
  std::vector<fieldbox::String> strings(texts.begin(), texts.end());
  fieldbox::BSORTS(static_cast<Integer>(strings.size()), strings, Integer{0});
  line.clear();
  for (const auto& t : texts) line += t + ",";
  line.pop_back();
  show("BSORTS descending", line);
}

void printMachine() {
  Integer model = 0;
  fieldbox::MACHINE(model);
  show("MACHINE", std::to_string(model));
  for (Integer printer = 1; printer <= 3; ++printer) {
    // One variable carries the printer's number in and the status out, so it is set again from the
    // counter in each round.
    Integer status = printer;
    fieldbox::READP(status);
    show(apps::formatted("READP %d", printer), apps::formatted("0x%02X", static_cast<unsigned>(status)));
  }
  Integer reset = 4;
  fieldbox::RESETP(reset);
  show("RESETP 4", std::to_string(reset));
}

}  // namespace

int main(int argc, char** argv) {
  // No arguments but the standard options.
  if (argc > 1) {
    if (argc == 2) {
      if (const auto status = apps::standardOption(kProgram, argv[1])) return *status;
    }
    // With two or more arguments the second is named, even after a standard option: "--help x"
    // complains of x.
    return apps::badUsage(kProgram, std::string("unknown argument ") + argv[argc > 2 ? 2 : 1]);
  }
  printCase();
  printJustification();
  printDateAndTime();
  printSpelledNumbers();
  printSorts();
  printMachine();
  return apps::finishOutput(0);
}
