// The editing operations: typing in insert and overwrite fashion, the
// cursor and word moves, Tab, Delete, Backspace, the clears and the K
// state, in free-form and fixed-layout fields.
#include <gtest/gtest.h>

#include <string>

#include "editor/editor_fixture.hpp"
#include "support/screen_text.hpp"

namespace fieldbox::test {
namespace {

struct Row {
  std::string fieldTemplate;
  const char* start;
  Integer contentLength;
  Integer cursorPosition;
  bool insert;  // the BIOS insert state at the start
  Keys script;
  const char* text;
  Integer resultLength;
  Integer resultCursor;
};

class EditingTest : public EditorTest {
 protected:
  void check(const Row& row) {
    SCOPED_TRACE(std::string("start '") + row.start + "'");
    pc.video().setCursorPosition(0, kRow, kColumn);
    pc.keyboard().setFlags(row.insert ? kKeyFlagInsert : 0);
    Variable field(row.start);
    const EditResult r = edit(field, row.contentLength, row.fieldTemplate, row.cursorPosition, row.script);
    EXPECT_EQ(field.text(), row.text);
    EXPECT_EQ(r, (EditResult{row.resultLength, row.resultCursor, 0x1F, 0}));
    // The screen shows the string as it comes back, and the cursor sits on
    // the cell of the final position.
    const auto width = static_cast<std::uint8_t>(field.text().size());
    EXPECT_EQ(screenRows(pc.video(), {kRow, kColumn, 1, width})[0], row.text);
    EXPECT_EQ(cursorColumn(), kColumn + r.cursorPosition - 1);
  }
};

TEST_F(EditingTest, EditsAFreeFormField) {
  const Row rows[] = {
      {"", "hello     ", 5, 2, false, keys({"XY", kEnter}), "hXYlo_____", 5, 4},
      {"", "hello     ", 5, 2, true, keys({"XY", kEnter}), "hXYello___", 7, 4},
      // Inserting into a full field pushes its last characters out.
      {"", "helloworld", 10, 2, true, keys({"XY", kEnter}), "hXYellowor", 10, 4},
      // The cursor is on the cell after a full field: nothing is typed there.
      {"", "helloworld", 10, 0, false, keys({"X", kEnter}), "helloworld", 10, 11},
      {"", "hello     ", 5, 2, false, keys({kDel, kEnter}), "hllo______", 4, 2},
      {"", "hello     ", 5, 0, false, keys({kDel, kEnter}), "hello_____", 5, 6},
      {"", "hello     ", 5, 3, false, keys({kBackspace, kEnter}), "hllo______", 4, 2},
      {"", "hello     ", 5, 1, false, keys({kBackspace, kEnter}), "hello_____", 5, 1},
      {"", "hello     ", 5, 4, false, keys({kHome, "Z", kEnter}), "Zello_____", 5, 2},
      {"", "hello     ", 5, 2, false, keys({kEnd, "Z", kEnter}), "helloZ____", 6, 7},
      {"", "hello     ", 5, 3, false, keys({kLeft, "Z", kEnter}), "hZllo_____", 5, 3},
      {"", "hello     ", 5, 3, false, keys({kRight, "Z", kEnter}), "helZo_____", 5, 5},
      {"", "hello     ", 5, 1, false, keys({kLeft, kEnter}), "hello_____", 5, 1},
      {"", "hello     ", 5, 0, false, keys({kRight, kEnter}), "hello_____", 5, 6},
      {"", "hello     ", 5, 4, false, keys({kCtrlHome, "Z", kEnter}), "Z_________", 1, 2},
      {"", "hello     ", 5, 3, false, keys({kCtrlEnd, "Z", kEnter}), "heZ_______", 3, 4},
      {"", "hello     ", 5, 0, false, keys({kTab, "Z", kEnter}), "hello Z___", 7, 8},
      // Outside a numeric field "." is a character like any other.
      {"", "     ", 0, 0, false, keys({"3.5", kEnter}), "3.5__", 3, 4},
      // Typing at the end appends in the insert state too.
      {"", "hello     ", 5, 0, true, keys({"!", kEnter}), "hello!____", 6, 7},
      // The "K" option clears the field at the first accepted character,
      // unless a cursor key ends the K state first.
      {"\x01", "hello     ", 5, 4, false, keys({"Z", kEnter}), "Z_________", 1, 2},
      {"\x01", "hello     ", 5, 4, false, keys({kRight, "Z", kEnter}), "hZllo_____", 5, 3},
      // Backspace and refused characters leave the K state on.
      {"\x01", "hello     ", 5, 0, false, keys({kBackspace, "Z", kEnter}), "Z_________", 1, 2},
      {"\x01", "hello     ", 5, 0, false, keys({"\x80", "Z", kEnter}), "Z_________", 1, 2},
      // Ins is one of the keys that end it; an ignored extended key is not.
      {"\x01", "hello     ", 5, 0, false, keys({kIns, "Z", kEnter}), "Zhello____", 6, 2},
      {"\x01", "hello     ", 5, 0, false, keys({kF1, "Z", kEnter}), "Z_________", 1, 2},
      // A class that refuses the space refuses Tab too.
      {compiled(" AAAAAAAAAA"), "hello     ", 5, 0, false, keys({kTab, kEnter}), "hello_____", 5, 6},
      // Classes convert what they store.
      {compiled(" UUUUULLLLL"), "          ", 0, 0, false, keys({"abcdeFGHIJ", kEnter}), "ABCDEfghij", 10, 11},
  };
  for (const Row& row : rows) check(row);
}

TEST_F(EditingTest, AClickMovesTheCursorAndKeepsTheKState) {
  host.clickCell(kColumn + 2, kRow);
  check({"\x01", "hello     ", 5, 0, false, keys({"Z", kEnter}), "heZ_______", 3, 4});
}

TEST_F(EditingTest, TabTypesTheConfiguredNumberOfSpaces) {
  Integer overwrite = 0, insert = 0, fill = 0, tab = 3;
  CNFGSD(overwrite, insert, fill, tab, {});
  check({"", "ab        ", 2, 0, false, keys({kTab, "c", kEnter}), "ab   c____", 6, 7});
  tab = 0;
  CNFGSD(overwrite, insert, fill, tab, {});
  check({"", "ab        ", 2, 0, false, keys({kTab, "c", kEnter}), "abc_______", 3, 4});
}

TEST_F(EditingTest, MovesByWords) {
  const Row rows[] = {
      {"", "one two three       ", 13, 0, false, keys({kCtrlLeft, kEnter}), "one two three_______", 13, 9},
      {"", "one two three       ", 13, 0, false, keys({kCtrlLeft, kCtrlLeft, kEnter}), "one two three_______", 13, 5},
      {"", "one two three       ", 13, 6, false, keys({kCtrlLeft, kEnter}), "one two three_______", 13, 5},
      {"", "one two three       ", 13, 2, false, keys({kCtrlLeft, kEnter}), "one two three_______", 13, 1},
      {"", "one two three       ", 13, 1, false, keys({kCtrlRight, kEnter}), "one two three_______", 13, 5},
      {"", "one  two three      ", 14, 4, false, keys({kCtrlRight, kEnter}), "one  two three______", 14, 6},
      {"", "one two three       ", 13, 9, false, keys({kCtrlRight, kEnter}), "one two three_______", 13, 14},
      // Punctuation separates words; position 0 is never looked at.
      {"", "a,b;c               ", 5, 0, false, keys({kCtrlLeft, kCtrlLeft, kEnter}), "a,b;c_______________", 5, 3},
      {"", " x                  ", 2, 0, false, keys({kCtrlLeft, kEnter}), " x__________________", 2, 1},
  };
  for (const Row& row : rows) check(row);
}

// Every byte between two words: the space and the ASCII punctuation
// (20h-2Fh, 3Ah-40h, 5Bh-60h, 7Bh-7Eh) separate them, every other byte is
// part of a word, the ends of each range included.
TEST_F(EditingTest, SeparatorsAreTheSpaceAndThePunctuationExactly) {
  const auto separates = [](unsigned c) {
    return (c >= 0x20 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) || (c >= 0x7B && c <= 0x7E);
  };
  for (unsigned c = 0; c < 256; ++c) {
    std::string text = "ab?cd     ";
    text[2] = static_cast<char>(c);
    Variable field(text);
    const EditResult r = edit(field, 5, "", 1, keys({kCtrlRight, kEnter}));
    EXPECT_EQ(r, (EditResult{5, static_cast<Integer>(separates(c) ? 4 : 6), 0x1F, 0})) << "byte " << c;
  }
}

TEST_F(EditingTest, KeepsTheLiteralsOfAFixedLayoutField) {
  const std::string phone = compiled(" (999) 999-9999");
  const Row rows[] = {
      {phone, "              ", 0, 0, false, keys({"5551234567", kEnter}), "(555) 123-4567", 14, 15},
      {phone, "              ", 0, 0, false, keys({"55512345678", kEnter}), "(555) 123-4567", 14, 15},
      {phone, "              ", 0, 0, false, keys({"a5b", kEnter}), "(5  )    -    ", 14, 3},
      // The start position is weighed against the length passed in, before the
      // literals make the field full: past it, the cursor starts at the end.
      {phone, "              ", 0, 8, false, keys({"7", kEnter}), "(7  )    -    ", 14, 3},
      {phone, "(555) 123-4567", 14, 0, false, keys({kHome, "9", kEnter}), "(955) 123-4567", 14, 3},
      {phone, "(555) 123-4567", 14, 2, true, keys({"9", kEnter}), "(955) 123-4567", 14, 3},
      {phone, "(555) 123-4567", 14, 2, false, keys({kDel, kEnter}), "(55_) 123-4567", 14, 2},
      {phone, "(555) 123-4567", 14, 0, false, keys({kEnd, kBackspace, kEnter}), "(555) 123-456_", 14, 14},
      {phone, "(555) 123-4567", 14, 2, false, keys({kLeft, kEnter}), "(555) 123-4567", 14, 2},
      {phone, "(555) 123-4567", 14, 2, false, keys({kCtrlEnd, kEnter}), "(___) ___-____", 14, 2},
      {phone, "(555) 123-4567", 14, 9, false, keys({kCtrlHome, "1", kEnter}), "(1__) ___-____", 14, 3},
      // Right and Backspace step over the literals.
      {phone, "(555) 123-4567", 14, 4, false, keys({kRight, "0", kEnter}), "(555) 023-4567", 14, 8},
      {phone, "(555) 123-4567", 14, 7, false, keys({kBackspace, kEnter}), "(55_) 123-4567", 14, 4},
      // After the last digit of a run the cursor jumps the literals.
      {phone, "(555) 123-4567", 14, 4, false, keys({"0", kEnter}), "(550) 123-4567", 14, 7},
      // A mixed template: letters, a dash, digits.
      {compiled(" AA-99"), "     ", 0, 0, false, keys({"x1y2z3", kEnter}), "xy-23", 5, 6},
  };
  for (const Row& row : rows) check(row);
}

TEST_F(EditingTest, ANameInCapitalsTakesSpacesOnlyUnderTheAnyCharacterClass) {
  // "U" makes a letter a capital and refuses the space; a literal space
  // stands at its place whatever is typed; "X" (or no template) takes the
  // space as typed, and CASESTR makes the capitals after the edit.
  const Row rows[] = {
      {compiled(" UUUUUUUUUUUU"), "            ", 0, 0, false, keys({"van der berg", kEnter}), "VANDERBERG__", 10, 11},
      {compiled(" UUUUU UUUUUU"), "            ", 0, 0, false, keys({"van der berg", kEnter}), "VANDE RBERG ", 12, 12},
      {compiled(" XXXXXXXXXXXX"), "            ", 0, 0, false, keys({"van der berg", kEnter}), "van der berg", 12, 13},
  };
  for (const Row& row : rows) check(row);
  Variable name("van der berg");
  CASESTR(name.span(), 1);
  EXPECT_EQ(name.text(), "VAN DER BERG");
}

TEST_F(EditingTest, RestsAtTheEndWhenTheTemplateLeavesNoInputPosition) {
  // Six literals for a field of five: no input position among 0 to 5, so
  // the two settle rules would search for ever. The cursor rests after the
  // field, where nothing can be typed, and the keys still work.
  const std::string literals = compiled(" ------");
  check({literals, "abcde", 5, 3, false,
         keys({"x", kHome, kLeft, kRight, kEnd, kCtrlLeft, kCtrlRight, kDel, kBackspace, kCtrlEnd, kCtrlHome, "y",
               kEnter}),
         "-----", 5, 6});
  check({"\x01" + literals.substr(1), "abcde", 5, 1, false, keys({"x", kEnter}), "-----", 5, 6});
}

TEST_F(EditingTest, UsesTheConfiguredFillCharacter) {
  Integer overwrite = 0, insert = 0, fill = '.', tab = -1;
  CNFGSD(overwrite, insert, fill, tab, {});
  check({"", "hello     ", 5, 2, false, keys({kDel, kDel, kEnter}), "hlo.......", 3, 2});
  check({compiled(" (999)"), "(123)", 5, 3, false, keys({kDel, kEnter}), "(13.)", 5, 3});
}

}  // namespace
}  // namespace fieldbox::test
