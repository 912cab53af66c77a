// Draws a box and a grid on the emulated screen, as a BASIC program would
// after LOCATE, and prints the page as plain text (box characters shown as
// their Unicode look-alikes).
#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "common/options.hpp"
#include "common/output.hpp"
#include "fieldbox/emulated_pc.hpp"
#include "fieldbox/fieldbox.hpp"

namespace {

// Puts an emulated PC in force as the platform, draws on it through the library and reads its
// video cells back to print them. main sets the cursor before BOX and GRID, which draw from there,
// and label writes text at positions of its own. shown then turns the cells of the top 16 rows
// into UTF-8. The platform must be set before the first drawing call and put back before the
// emulated PC goes.
constexpr apps::Program kProgram = {"fieldbox-screen-sample",
                                    "Usage: fieldbox-screen-sample\n"
                                    "Draws a box and a grid on an emulated screen, as a BASIC program would after\n"
                                    "LOCATE, and prints the page as text (line characters as their look-alikes).\n"
                                    "  --help, --version\n"};

using fieldbox::Integer;

// The code page 437 line-drawing characters the templates below use.
struct Glyph {
  unsigned char code;
  const char* utf8;
};
// A line character added to a template below needs an entry here, or shown prints it as '?'.
constexpr std::array<Glyph, 17> kGlyphs = {{
    {0xB3, "│"},
    {0xB4, "┤"},
    {0xBA, "║"},
    {0xBB, "╗"},
    {0xBC, "╝"},
    {0xBF, "┐"},
    {0xC0, "└"},
    {0xC1, "┴"},
    {0xC2, "┬"},
    {0xC3, "├"},
    {0xC4, "─"},
    {0xC5, "┼"},
    {0xC8, "╚"},
    {0xC9, "╔"},
    {0xCD, "═"},
    {0xD9, "┘"},
    {0xDA, "┌"},
}};

// Codes outside the table pass through from 0x20 to 0x7E; the rest, 0 among them, become '?'.
std::string shown(unsigned char code) {
  for (const Glyph& glyph : kGlyphs) {
    if (glyph.code == code) return glyph.utf8;
  }
  return code >= 0x20 && code < 0x7F ? std::string(1, static_cast<char>(code)) : std::string("?");
}

void label(std::uint8_t row, std::uint8_t column, std::string_view text) {
  // The row goes in the high byte and the column in the low one: row 3, column 6 is 0x0306.
  fieldbox::ZAPWRT(static_cast<std::uint16_t>(row << 8 | column), 0x1E, text);
}

}  // namespace

int main(int argc, char** argv) {
  // No arguments but the standard options.
  if (argc > 1) {
    if (argc == 2) {
      if (const auto status = apps::standardOption(kProgram, argv[1])) return *status;
    }
    return apps::badUsage(kProgram, std::string("unknown argument ") + argv[argc > 2 ? 2 : 1]);
  }
  fieldbox::EmulatedPc pc;
  fieldbox::setPlatform(pc);

  // LOCATE 2, 3: BOX 4, 30, double frame, yellow on blue, opened from the centre.
  pc.videoSetCursorPosition(0, 1, 2);
  // Three rows of three: top edge, middle with its blank inside, bottom edge.
  const std::string boxChars = "\xC9\xCD\xBB\xBA \xBA\xC8\xCD\xBC";
  fieldbox::BOX(Integer{4}, Integer{30}, boxChars, Integer{0x1E}, Integer{1});
  label(3, 6, "fieldbox screen sample");
  label(4, 6, "a box of 4 x 30 cells");

  // LOCATE 9, 3: GRID with rows 1, 2, 1 and columns 10, 6, 12.
  pc.videoSetCursorPosition(0, 8, 2);
  // Four rows of four: top edge, a row of cells, the rule between rows, bottom edge.
  const std::string gridChars = "\xDA\xC4\xC2\xBF\xB3 \xB3\xB3\xC3\xC4\xC5\xB4\xC0\xC4\xC1\xD9";
  // The -1 ends the list after three sizes, as it does in columnWidths.
  const std::array<Integer, 4> rowHeights = {1, 2, 1, -1};
  const std::array<Integer, 4> columnWidths = {10, 6, 12, -1};
  fieldbox::GRID(rowHeights, columnWidths, gridChars, Integer{0x07}, Integer{1});
  // The texts stand just inside the cells, one line character apart: columns 3, 3 + 10 + 1 = 14
  // and 14 + 6 + 1 = 21; rows 9 and 9 + 1 + 1 = 11.
  label(9, 3, "Name");
  label(9, 14, "Qty");
  label(9, 21, "Price");
  label(11, 3, "Widget");
  label(11, 14, "12");
  label(11, 21, "3.50");

  Integer width = 0;
  Integer height = 0;
  fieldbox::GRIDSPAN(columnWidths, width);
  fieldbox::GRIDSPAN(rowHeights, height);

  const fieldbox::Video& video = pc.video();
  for (std::uint8_t row = 0; row < 16; ++row) {
    std::string line;
    // The length in bytes up to the last character that is not a blank. A column number would not
    // do, as a line character takes three bytes.
    std::size_t kept = 0;
    for (std::uint8_t column = 0; column < video.columns(); ++column) {
      const unsigned char code = video.cell(row, column).character;
      line += shown(code);
      if (code != ' ') kept = line.size();
    }
    (void)std::printf("%s\n", line.substr(0, kept).c_str());
  }
  (void)std::printf("grid span: %d columns x %d rows\n", width, height);
  // pc is local to main, so the platform must stop referring to it before main returns.
  fieldbox::restoreDefaultPlatform();
  return apps::finishOutput(0);
}
