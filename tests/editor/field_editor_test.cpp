// GETSTRD's frame: arguments and exits, errors, drawing, brackets, the
// cursor and its shapes, the mouse and the lock-key indicators.
#include <gtest/gtest.h>

#include <string>

#include "editor/editor_fixture.hpp"
#include "fieldbox/c/editor.h"
#include "support/arity.hpp"
#include "support/screen_text.hpp"

namespace fieldbox::test {
namespace {

using FieldEditorTest = EditorTest;

TEST_F(FieldEditorTest, TakesItsArguments) {
  EXPECT_ARITY(GETSTRD);
  // The C entry takes field, content length, template, cursor position, attribute and exit code,
  // in the order JoinsTheCBinding passes them.
  EXPECT_EQ(argumentCount(&::GETSTRD), 6);
}

TEST_F(FieldEditorTest, EndsWithTheExitsOfItsTable) {
  struct Row {
    const char* start;
    // A length outside the field counts as the whole field: both -1 and 9 on the five characters
    // of "hello" come back as 5.
    Integer contentLength;
    // Positions count from 1, and 0 asks for the place behind the content. With 5 characters that
    // is position 6, so typing "ab" from there ends at 8.
    Integer cursorPosition;
    Keys script;
    // Passed in through exitCode, which carries option bits on entry and the kind of exit on
    // return.
    Integer flags;
    // The expected text of the variable itself: what lies behind the content comes back as the
    // fill character, so a length of 3 turns "hello" into "hel" and fill.
    const char* text;
    // Content length, cursor position, attribute, exitCode. The attribute argument returns 0x1F
    // unchanged on Enter, 27 on Esc with -1, and the scan code of an extended key with -2.
    EditResult result;
  };
  const Row rows[] = {
      {"hello     ", 5, 0, keys({"ab", kEnter}), 0, "helloab___", {7, 8, 0x1F, 0}},
      // Esc keeps the edit: there is no undo.
      {"hello     ", 5, 3, keys({"Z", kEsc}), 0, "heZlo_____", {5, 4, 27, -1}},
      {"hello", -1, 0, keys({kEnter}), 0, "hello", {5, 6, 0x1F, 0}},
      {"hello", 9, 0, keys({kEnter}), 0, "hello", {5, 6, 0x1F, 0}},
      {"hello     ", 3, 4, keys({kEnter}), 0, "hel_______", {3, 4, 0x1F, 0}},
      {"hello     ", 3, 3, keys({kEnter}), 0, "hel_______", {3, 3, 0x1F, 0}},
      // An unhandled extended key is ignored, or handed back with its scan code.
      {"hello     ", 5, 2, keys({kF1, kUp, kEnter}), 0, "hello_____", {5, 2, 0x1F, 0}},
      {"hello     ", 5, 2, keys({"X", kF1}), kReturnOnExtendedKey, "hXllo_____", {5, 3, 59, -2}},
      // Only the low four bits of exitCode are flags.
      {"hello     ", 5, 2, keys({kUp}), 0x7FF1, "hello_____", {5, 2, 0x48, -2}},
      // Control characters are ignored.
      {"hello     ", 5, 0, keys({"\x01\x1A", kEnter}), 0, "hello_____", {5, 6, 0x1F, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.start);
    // The field is drawn at the screen cursor, which the row before has moved, so it is put back
    // for each row.
    pc.video().setCursorPosition(0, kRow, kColumn);
    Variable field(row.start);
    const EditResult r = edit(field, row.contentLength, "", row.cursorPosition, row.script, row.flags);
    EXPECT_EQ(field.text(), row.text);
    EXPECT_EQ(r, row.result);
  }
}

TEST_F(FieldEditorTest, DrawsTheFieldAndPlacesTheCursor) {
  Variable field("hello     ");
  edit(field, 5, "", 3, keys({kEnter}));
  // The window starts two columns left of the field and ends two right of it, so a cell drawn
  // outside the field would show.
  EXPECT_EQ(screenRows(pc.video(), {kRow, 8, 1, 14})[0], "  hello_____  ");
  // Two hex digits stand for one cell: ten field cells in 1F between two neighbours that keep 07.
  EXPECT_EQ(attributeRows(pc.video(), {kRow, 9, 1, 12})[0], "071F1F1F1F1F1F1F1F1F1F07");
  EXPECT_EQ(pc.video().cursor(0).row, kRow);
  // Position 3 counts from 1, so it lies two columns right of the field's first.
  EXPECT_EQ(cursorColumn(), kColumn + 2);
}

// While it waits for a key the editor tells the machine it waits for input
// alone, and takes that back when it returns.
TEST_F(FieldEditorTest, TellsTheMachineItsWaitIsForInputAlone) {
  std::vector<bool> idle;
  host.onEachKey([&idle](EmulatedPc& watched) { idle.push_back(watched.waitsOnlyForInput()); });
  Variable field("     ");
  edit(field, 0, "", 0, keys({"ab", kEnter}));
  // One entry for each key read: "a", "b" and Enter.
  EXPECT_EQ(idle, (std::vector<bool>{true, true, true}));
  EXPECT_FALSE(pc.waitsOnlyForInput());
}

TEST_F(FieldEditorTest, DrawsBracketsAroundTheFieldOneColumnOn) {
  Variable field("hello     ");
  const EditResult r = edit(field, 5, "", 1, keys({kEnd, kEnter}), kDrawBrackets, 0x70);
  // The left bracket takes the column where the field would have begun, 10, so the text runs from
  // 11 to 20 and the right bracket stands at 21.
  EXPECT_EQ(screenRows(pc.video(), {kRow, 9, 1, 14})[0], " [hello_____] ");
  EXPECT_EQ(attributeRows(pc.video(), {kRow, 10, 1, 12})[0], "707070707070707070707070");
  EXPECT_EQ(r.cursorPosition, 6);
  // The text starts at kColumn + 1 and position 6 lies five columns further on.
  EXPECT_EQ(cursorColumn(), kColumn + 1 + 5);

  reloadLibrary();
  pc.video().setCursorPosition(0, kRow, kColumn);
  Integer overwrite = 0, insert = 0, fill = '.', tab = -1;
  CNFGSD(overwrite, insert, fill, tab, std::string_view("<>"));
  Variable other("abc");
  edit(other, 1, "", 0, keys({kEnter}), kDrawBrackets);
  // The configured pair replaces the square brackets, and the "." fill covers the two characters
  // behind a content length of 1.
  EXPECT_EQ(screenRows(pc.video(), {kRow, 10, 1, 5})[0], "<a..>");
  EXPECT_EQ(other.text(), "a..");
}

TEST_F(FieldEditorTest, ReportsItsErrorsAndChangesNothingElse) {
  struct Row {
    std::uint8_t mode;
    std::string fieldTemplate;
    const char* start;
    Integer error;
  };
  // Where two errors apply at once, the row fixes which is reported: the mode first, then the
  // template, then the empty field.
  const Row rows[] = {
      {4, "", "hello", kErrorNotTextMode},
      {6, "\x04x", "", kErrorNotTextMode},  // the mode is tested first
      {3, "", "", kErrorEmptyField},
      {3, "\x04x", "hello", kErrorSingleOption},
      {7, "\x04x", "", kErrorSingleOption},  // before the empty field
      {3, "\x07yz", "hello", kErrorSingleOption},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.error);
    pc.video().setMode(row.mode);
    pc.video().setCursorPosition(0, kRow, kColumn);
    pc.video().setCursorShape(6, 7);
    // Taken after the mode and the cursor are set, so a difference afterwards can come from the
    // edit alone.
    const auto before = screenText(pc.video());
    Variable field(row.start);
    const EditResult r = edit(field, 2, row.fieldTemplate, 1, {});
    // Length and cursor position come back as passed. The error code takes the place of the
    // attribute and kExitError that of the flags.
    EXPECT_EQ(r, (EditResult{2, 1, row.error, kExitError}));
    EXPECT_EQ(field.text(), row.start);
    EXPECT_EQ(screenText(pc.video()), before);
    EXPECT_EQ(cursorShape(), 0x0607);
    EXPECT_EQ(pc.video().cursor(0).column, kColumn);
    EXPECT_FALSE(pc.mouseDriver().cursorVisible());
  }
}

TEST_F(FieldEditorTest, ShowOnlyDrawsAndReadsNoKey) {
  // A key is left waiting so that reading it by mistake would show: the count of pending keys
  // would fall from 1 to 0.
  pc.keyboard().pushKey('x', 0x2D);
  pc.video().setCursorShape(6, 7);
  Variable field("hello     ");
  const EditResult r = edit(field, 5, "", 3, {}, kShowOnly);
  // The fill is written into the variable even though nothing is edited.
  EXPECT_EQ(field.text(), "hello_____");
  EXPECT_EQ(r, (EditResult{5, 3, 0x1F, 0}));
  EXPECT_EQ(pc.keyboard().pending(), 1U);
  EXPECT_EQ(host.keyboardPolls(), 0U);
  EXPECT_EQ(screenRows(pc.video(), {kRow, kColumn, 1, 10})[0], "hello_____");
  // Neither moved nor reshaped.
  EXPECT_EQ(cursorColumn(), kColumn);
  EXPECT_EQ(cursorShape(), 0x0607);
}

TEST_F(FieldEditorTest, LaysTheLiteralsOutAtTheStart) {
  Variable field = Variable::spaces(14);
  const EditResult r = edit(field, 0, compiled(" (999) 999-9999"), 0, keys({kEnter}));
  // Spaces at input positions stay: only the filler after the content
  // takes the fill character, and this field has no filler.
  EXPECT_EQ(field.text(), "(   )    -    ");
  // A picture makes the content as long as the field, whatever length was passed in, here 0.
  EXPECT_EQ(r.contentLength, 14);
  // Position 1 holds the literal "(", so the cursor starts on the first input position behind it.
  EXPECT_EQ(r.cursorPosition, 2);
}

TEST_F(FieldEditorTest, ShapesTheCursorByTheInsertStateAndPutsItBack) {
  struct Row {
    std::uint8_t mode;
    std::uint8_t flags;
    // The high byte is the first line of the cursor and the low byte the last. The colour shapes
    // are the monochrome ones with lines from 8 on moved up by 6: 0x0B0D becomes 0x0507.
    std::uint16_t during;
  };
  const Row rows[] = {
      {3, 0, 0x0007},
      {3, kKeyFlagInsert, 0x0507},
      {7, 0, 0x000D},
      {7, kKeyFlagInsert, 0x0B0D},
      {1, kKeyFlagInsert, 0x0507},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mode);
    pc.video().setMode(row.mode);
    pc.video().setCursorPosition(0, kRow, kColumn);
    pc.video().setCursorShape(6, 7);
    pc.keyboard().setFlags(row.flags);
    // The shapes gather over the edits, so they are emptied to leave the one taken while this row
    // waits for Enter.
    shapes.clear();
    Variable field("hello");
    edit(field, 5, "", 0, keys({kEnter}));
    ASSERT_EQ(shapes.size(), 1U);
    EXPECT_EQ(shapes[0], row.during);
    EXPECT_EQ(cursorShape(), 0x0607);
  }
}

// The shapes are given for the monochrome cell: in a colour mode a line
// from 8 on moves up by 6, the first line as the last, 8 itself included.
TEST_F(FieldEditorTest, ColourModesMoveTheLinesFromEightUpBySix) {
  // The two bytes are moved separately: in 0x0709 the 7 stays and the 9 becomes 3, and in 0x0807
  // the first line ends up above the last.
  const std::uint16_t rows[][2] = {{0x0808, 0x0202}, {0x0709, 0x0703}, {0x0807, 0x0207}, {0x0D0D, 0x0707}};
  for (const auto& row : rows) {
    Integer overwrite = static_cast<Integer>(row[0]), insert = 0x0607, fill = 0, tab = -1;
    CNFGSD(overwrite, insert, fill, tab, {});
    shapes.clear();
    Variable field("hello");
    edit(field, 5, "", 0, keys({kEnter}));
    ASSERT_EQ(shapes.size(), 1U);
    EXPECT_EQ(shapes[0], row[1]) << std::hex << row[0];
  }
}

TEST_F(FieldEditorTest, InsReshapesTheCursorAsTheBiosTogglesItsState) {
  Integer overwrite = 0x0208, insert = 0x0C0D, fill = 0, tab = -1;
  CNFGSD(overwrite, insert, fill, tab, {});
  Variable field("hello");
  edit(field, 5, "", 0, keys({kIns, kIns, kEnter}));
  // A shape is taken before its key is handled, so the first shows the starting state and the next
  // two the effect of the Ins before them.
  ASSERT_EQ(shapes.size(), 3U);
  // Lines above 7 move up by 6 in a colour mode.
  EXPECT_EQ(shapes[0], 0x0202);
  // 0x0C0D gives 12 - 6 = 6 and 13 - 6 = 7.
  EXPECT_EQ(shapes[1], 0x0607);
  EXPECT_EQ(shapes[2], 0x0202);
  // Two toggles cancel out, so the insert state ends as it began.
  EXPECT_EQ(pc.keyboard().flags() & kKeyFlagInsert, 0);
}

TEST_F(FieldEditorTest, KeepsTheCursorOnTheRowAtTheRightEdge) {
  pc.video().setCursorPosition(0, kRow, 75);
  Variable field("hello");
  edit(field, 5, "", 0, keys({kEnter}));
  // The field fills columns 75 to 79. Position 6, behind the content, would be column 80, so the
  // cursor is held on 79.
  EXPECT_EQ(cursorColumn(), 79);
  EXPECT_EQ(screenRows(pc.video(), {kRow, 75, 1, 5})[0], "hello");
}

TEST_F(FieldEditorTest, MovesTheCursorWhereAClickLandsOnTheContent) {
  struct Row {
    std::uint16_t column;
    std::uint16_t row;
    Integer flags;
    // A column maps to a position by column - kColumn + 1: 12 gives 3, and 15 gives 6, just behind
    // the content. On a click that returns, the attribute holds the screen row and exitCode the
    // column, both counted from 1: column 18 gives 19.
    EditResult result;
  };
  const Row rows[] = {
      {12, kRow, 0, {5, 3, 0x1F, 0}},           {15, kRow, 0, {5, 6, 0x1F, 0}},  // the end of the content
      {18, kRow, 0, {5, 2, 0x1F, 0}},                                            // past it: ignored
      {12, kRow + 1, 0, {5, 2, 0x1F, 0}},       {18, kRow, kReturnOnClick, {5, 2, 6, 19}},
      {9, kRow, kReturnOnClick, {5, 2, 6, 10}}, {12, 0, kReturnOnClick, {5, 2, 1, 13}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.column);
    pc.video().setCursorPosition(0, kRow, kColumn);
    Variable field("hello     ");
    const bool exits = row.flags != 0;
    // A click the editor returns on is still down when it returns.
    if (exits) {
      host.moveMouseToCell(row.column, row.row).press();
    } else {
      host.clickCell(row.column, row.row);
    }
    // Rows that return on the click get no keys, since the click itself ends the edit; the others
    // need Enter to finish.
    const EditResult r = edit(field, 5, "", 2, exits ? Keys{} : keys({kEnter}), row.flags);
    EXPECT_EQ(r, row.result);
    EXPECT_EQ(field.text(), "hello_____");
    // The returning rows leave the button down, which would carry over into the next row.
    pc.mouseDriver().release(kMouseButtonLeft);
  }
}

TEST_F(FieldEditorTest, AClickOnALiteralIsNoCursorMove) {
  Variable field = Variable::spaces(14);
  // The first click lands on position 5, the ")", and moves nothing. The second lands on position
  // 7, an input position, where the "7" is then typed.
  host.clickCell(kColumn + 4, kRow).clickCell(kColumn + 6, kRow);
  const EditResult r = edit(field, 0, compiled(" (999) 999-9999"), 0, keys({"7", kEnter}));
  EXPECT_EQ(field.text(), "(   ) 7  -    ");
  EXPECT_EQ(r.cursorPosition, 8);
}

TEST_F(FieldEditorTest, ShowsTheMouseCursorAndHidesItAtTheEnd) {
  Variable field("hello     ");
  edit(field, 5, "", 0, keys({"x", kEnter}));
  ASSERT_EQ(mouseVisible.size(), 2U);
  EXPECT_TRUE(mouseVisible[0]);
  EXPECT_TRUE(mouseVisible[1]);
  EXPECT_FALSE(pc.mouseDriver().cursorVisible());
  // Looked for, shown, hidden around each of the two redraws, hidden at the end.
  std::vector<std::uint16_t> functions;
  for (const MouseCall& call : pc.mouseDriver().calls()) functions.push_back(call.function);
  // Functions 1 and 2 show and hide the cursor, 8 and 7 set its vertical and horizontal range.
  // Three shows are matched by three hides, which leaves it hidden.
  EXPECT_EQ(functions, (std::vector<std::uint16_t>{0, 8, 7, 1, 2, 1, 2, 1, 2}));
}

TEST_F(FieldEditorTest, LeavesTheMouseAloneWhenTheProgramSwitchedItOff) {
  Integer off = -1;
  TVKMOUSE(off);
  // Calls made while switching off are dropped, so the check below sees those of the edit alone.
  pc.mouseDriver().clearCalls();
  Variable field("hello");
  edit(field, 5, "", 0, keys({"x", kEnter}));
  EXPECT_FALSE(mouseVisible[0]);
  EXPECT_FALSE(pc.mouseDriver().cursorVisible());
  // Function 0 looks for the driver by resetting it; with the mouse off even that must not happen.
  for (const MouseCall& call : pc.mouseDriver().calls()) EXPECT_NE(call.function, 0);
}

TEST_F(FieldEditorTest, CtrlBackspaceResetsTheMouseAndShowsItsCursor) {
  Variable field("hello");
  edit(field, 5, "", 0, keys({kCtrlBackspace, kEnter}));
  // The second entry is taken at the wait for Enter, after the reset has been carried out.
  EXPECT_TRUE(mouseVisible[1]);
  EXPECT_FALSE(pc.mouseDriver().cursorVisible());

  // With the mouse switched off the reset's Show is not taken back, and the
  // reset has given the library its mouse again.
  Integer off = -1;
  TVKMOUSE(off);
  edit(field, 5, "", 0, keys({kCtrlBackspace, kEnter}));
  EXPECT_TRUE(pc.mouseDriver().cursorVisible());
  EXPECT_EQ(BASTVKM(), 2);
}

TEST_F(FieldEditorTest, KeepsTheLockKeyIndicatorsCurrentWhileItWaits) {
  KEYSTATS(1);
  Variable field("hello");
  host.flags(kKeyFlagCapsLock);
  edit(field, 5, "", 0, keys({kIns, kEnter}));
  const std::string top = screenRows(pc.video(), {0, 0, 1, 20})[0];
  // CAPS comes from the flags set before the edit, INSERT from the Ins pressed during it, so the
  // line must have been redrawn while the editor waited.
  EXPECT_EQ(top, " INSERT CAPS        ");
}

TEST_F(FieldEditorTest, JoinsTheCBinding) {
  std::string text = "hello     ";
  std::string fieldTemplate;
  // The descriptor points into the string's own characters, so the edit changes text in place and
  // its size stays 10.
  fieldbox_string field{10, text.data()};
  // A zero length with a null pointer stands for no template.
  fieldbox_string none{0, nullptr};
  int16_t length = 5, cursor = 0, attribute = 0x1F, exitCode = 0;
  host.keys(keys({"!", kEnter}));
  ::GETSTRD(&field, &length, &none, &cursor, &attribute, &exitCode);
  EXPECT_EQ(text, "hello!____");
  EXPECT_EQ(length, 6);
  // Cursor 0 started behind "hello" at position 6, and the "!" moved it on by one.
  EXPECT_EQ(cursor, 7);
  EXPECT_EQ(exitCode, 0);
  fieldbox_string empty{0, nullptr};
  ::GETSTRD(&empty, &length, &none, &cursor, &attribute, &exitCode);
  EXPECT_EQ(exitCode, -3);
  // The attribute was 0x1F on entry and now holds the error code, so a caller has to set it again
  // before another edit.
  EXPECT_EQ(attribute, 2);
}

}  // namespace
}  // namespace fieldbox::test
