// GETSTRD: the field editor's frame. The start of an edit, the drawing of
// the field, the text cursor, the wait for a key or a click, the key
// tables and the ways out.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "editor/field_state.hpp"
#include "fieldbox/editor.hpp"
#include "fieldbox/frame.hpp"
#include "fieldbox/keyboard.hpp"
#include "fieldbox/mouse.hpp"
#include "fieldbox/picture.hpp"
#include "fieldbox/platform.hpp"
#include "fieldbox/screen.hpp"
#include "frame/waiting.hpp"

namespace fieldbox {

namespace {

constexpr std::uint8_t kFlagBits = 0x0F;
constexpr std::uint8_t kLastColourTextMode = 3;
constexpr std::uint8_t kNumericTable = 0xFF;
constexpr std::uint8_t kColourScanLines = 8;  // a colour cell has lines 0 to 7
constexpr std::uint8_t kMonochromeToColour = 6;
constexpr Integer kEscapeDetail = 27;
// A C caller's string is at most 65535 characters long; a longer span is
// edited in its first 65535, so every position fits the 16-bit arithmetic.
constexpr std::size_t kLongestField = 0xFFFF;

// --- the actions of the key tables -------------------------------------------

void pressEnter(EditorState& s) { s.finish(kExitEnter); }
void pressEscape(EditorState& s) { s.finish(kExitEscape, kEscapeDetail); }

// The driver reset hides its cursor; one Show makes it visible again.
void resetMouse(EditorState& s) {
  OVERIDEM();
  platform().mouseShowCursor();
  placeCursor(s);
}

// The BIOS has already toggled its insert state when Ins reaches us.
void pressInsert(EditorState& s) {
  setCursorShape(s);
  placeCursor(s);
}

// Scan codes of the extended keys the editor handles.

struct ExtendedKey {
  std::uint8_t scanCode;
  void (*action)(EditorState&);
};

// Searched in this order; each of them ends the K state before it acts.
constexpr std::array<ExtendedKey, 10> kExtendedKeys{{
    {kScanCtrlLeft, moveWordLeft},
    {kScanCtrlRight, moveWordRight},
    {kScanLeft, moveLeft},
    {kScanRight, moveRight},
    {kScanHome, moveHome},
    {kScanEnd, moveEnd},
    {kScanCtrlHome, clearWholeField},
    {kScanCtrlEnd, clearToEnd},
    {kScanDelete, deleteAtCursor},
    {kScanInsert, pressInsert},
}};

void extendedKey(EditorState& s, Keystroke key) {
  for (const ExtendedKey& k : kExtendedKeys) {
    if (k.scanCode != key.scanCode) continue;
    s.endKState();
    k.action(s);
    return;
  }
  if ((s.callerFlags & kReturnOnExtendedKey) != 0) s.finish(kExitExtendedKey, key.scanCode);
}

struct CharacterKey {
  std::uint8_t code;
  bool numericOnly;  // in other fields the code is an ordinary character
  void (*action)(EditorState&);
};

constexpr std::uint8_t kCtrlBackspace = 127;

// Character code 0 (an extended key) is looked at before this table.
constexpr std::array<CharacterKey, 6> kCharacterKeys{{
    {kCharTab, false, typeTab},
    {kCharBackspace, false, deleteBeforeCursor},
    {kCharEnter, false, pressEnter},
    {kCtrlBackspace, false, resetMouse},
    {'.', true, decimalPointKey},
    {kCharEscape, false, pressEscape},
}};

constexpr std::uint8_t kFirstTyped = 0x20;

void dispatch(EditorState& s, Keystroke key) {
  if (key.character == 0) {
    extendedKey(s, key);
    return;
  }
  for (const CharacterKey& k : kCharacterKeys) {
    if (k.code != key.character || (k.numericOnly && !s.numeric())) continue;
    k.action(s);
    return;
  }
  // Control characters do nothing; from 128 up no class accepts them.
  if (key.character >= kFirstTyped) typeCharacter(s, key.character);
}

// --- the mouse ---------------------------------------------------------------

MouseCell cellUnderMouse() {
  const MousePosition p = platform().mouseGetPosition();
  return CURSORM(p.x, p.y);
}

// A button is down: on an input position of the content the cursor goes
// there; elsewhere the click is the program's, if it asked for clicks.
void click(EditorState& s, MousePosition at) {
  const MouseCell cell = CURSORM(at.x, at.y);
  const std::size_t left = s.column();
  if (cell.row == s.row() && cell.column >= left && cell.column - left <= s.contentLength &&
      s.isInput(cell.column - left)) {
    s.cursor = cell.column - left;
  } else if ((s.callerFlags & kReturnOnClick) != 0) {
    // The position is asked for again: the mouse may have moved since.
    const MouseCell exit = cellUnderMouse();
    s.finish(static_cast<Integer>(exit.column + 1), static_cast<Integer>(exit.row + 1));
    return;
  }
  placeCursor(s);
}

// The machine is told the loop waits for input alone, for as long as it
// runs.
class InputOnly {
 public:
  InputOnly() { platform().keyboardIdle(true); }
  ~InputOnly() { platform().keyboardIdle(false); }
  InputOnly(const InputOnly&) = delete;
  InputOnly& operator=(const InputOnly&) = delete;
};

// Polls without pause, as the machine gives no event to wait on. The
// indicators are kept current on every pass: nothing but the keys, the
// shift flags and the mouse changes what the loop looks at.
void waitForInput(EditorState& s) {
  const detail::WaitingIn wait("GETSTRD");
  const InputOnly inputOnly;
  while (!s.ended) {
    SHOWKEYS();
    if (platform().keyboardCheckKeystroke().available) {
      dispatch(s, platform().keyboardReadKeystroke());
      continue;
    }
    const MousePosition mouse = platform().mouseGetPosition();
    if (mouse.buttons != 0) click(s, mouse);
  }
}

// --- the endings -------------------------------------------------------------

void hideShownMouse(const EditorState& s) {
  if ((s.editorStatus & kStatusMouseShown) != 0) platform().mouseHideCursor();
}

void endWithError(const EditorState& s, Integer error, Integer& fieldAttribute, Integer& exitCode) {
  exitCode = kExitError;
  fieldAttribute = error;
  hideShownMouse(s);
}

void commonEnding(EditorState& s, Integer& contentLength, Integer& cursorPosition, Integer& fieldAttribute,
                  Integer& exitCode) {
  if (s.numeric()) {
    layOutNumber(s);
    drawField(s);
    placeCursor(s);
  }
  exitCode = s.exitCode;
  if (s.exitDetailSet) fieldAttribute = s.exitDetail;
  contentLength = static_cast<Integer>(static_cast<std::uint16_t>(s.contentLength));
  cursorPosition = static_cast<Integer>(static_cast<std::uint16_t>(s.cursor + 1));
  platform().videoSetCursorShape(highByte(s.savedCursorShape), lowByte(s.savedCursorShape));
  hideShownMouse(s);
}

}  // namespace

void drawField(EditorState& s) {
  platform().mouseHideCursor();
  if ((s.callerFlags & kDrawBrackets) != 0) {
    const FieldEditorSettings& settings = fieldEditorSettings;
    const char left = static_cast<char>(settings.leftBracket);
    const char right = static_cast<char>(settings.rightBracket);
    // Columns wrap in 8 bits, as the position word holds them.
    ZAPWRT(screenPosition(s.row(), static_cast<std::uint8_t>(s.column() - 1)), s.attribute, {&left, 1});
    ZAPWRT(screenPosition(s.row(), static_cast<std::uint8_t>(s.column() + s.fieldLength)), s.attribute, {&right, 1});
  }
  std::fill(s.text.begin() + static_cast<std::ptrdiff_t>(s.contentLength), s.text.end(),
            static_cast<char>(fieldEditorSettings.fillChar));
  ZAPWRT(s.origin, s.attribute, s.text);
  platform().mouseShowCursor();
}

void placeCursor(const EditorState& s) {
  auto column = static_cast<std::uint8_t>(s.column() + s.cursor);
  // A field that ends at the row's right edge keeps the cursor on its last
  // cell instead of the next row's first.
  if (column == s.columns) column = static_cast<std::uint8_t>(column - 1);
  platform().videoSetCursorPosition(s.page, s.row(), column);
}

void setCursorShape(const EditorState& s) {
  const FieldEditorSettings& settings = fieldEditorSettings;
  const bool insert = (platform().keyboardGetShiftFlags() & kKeyFlagInsert) != 0;
  const std::uint16_t shape = insert ? settings.insertCursor : settings.overwriteCursor;
  auto first = highByte(shape);
  auto last = lowByte(shape);
  // The shapes are given for the monochrome cell of 14 lines; a colour
  // cell has 8, so the lower lines move up by 6.
  if ((s.editorStatus & kStatusMonochrome) == 0) {
    if (first >= kColourScanLines) first = static_cast<std::uint8_t>(first - kMonochromeToColour);
    if (last >= kColourScanLines) last = static_cast<std::uint8_t>(last - kMonochromeToColour);
  }
  platform().videoSetCursorShape(first, last);
}

namespace {

// The screen the field goes on: the mouse cursor shown if the program
// switched it on, the mode and page, and the field's first cell at the
// cursor (past the bracket when there is one). False in a mode the editor
// cannot draw in.
bool takeScreen(EditorState& s, const Integer& fieldAttribute) {
  if (BASTVKM() != kMouseSwitchedOff) {
    s.editorStatus |= kStatusMouseShown;
    platform().mouseShowCursor();
  }
  const VideoModeInfo mode = platform().videoGetCurrentMode();
  if (mode.mode > kLastColourTextMode) {
    s.editorStatus |= kStatusMonochrome;
    if (mode.mode != kMonochromeMode) return false;
  }
  s.columns = mode.columns;
  s.page = mode.activePage;
  const CursorInfo cursor = platform().videoGetCursorPositionAndShape(mode.activePage);
  const std::uint8_t originColumn =
      (s.callerFlags & kDrawBrackets) != 0 ? static_cast<std::uint8_t>(cursor.column + 1) : cursor.column;
  s.origin = screenPosition(cursor.row, originColumn);
  s.savedCursorShape = wordOf(cursor.startLine, cursor.endLine);
  s.attribute = static_cast<std::uint8_t>(fieldAttribute & 0xFF);
  return true;
}

// The field's text, how much of it is content and where the cursor starts;
// a numeric field is all content, its number laid out, and any other has
// the template's literals laid into it.
void takeField(EditorState& s, String fieldText, const Integer& contentLength, const Integer& cursorPosition) {
  s.fieldLength = std::min(fieldText.size(), kLongestField);
  s.text = fieldText.first(s.fieldLength);
  // Both taken unsigned, so a negative length counts as the whole field.
  s.contentLength = std::min<std::size_t>(static_cast<std::uint16_t>(contentLength), s.fieldLength);
  const auto start = static_cast<std::uint16_t>(cursorPosition);
  s.cursor = start >= 1 && start <= s.contentLength ? std::size_t{start} - 1 : s.contentLength;
  if (s.numeric()) {
    s.contentLength = s.fieldLength;
    ACTIVET = kNumericTable;
    s.templateOptions |= kOptionClearOnFirstKey;
    prepareNumber(s);
  } else {
    layLiterals(s);
  }
}

}  // namespace

void GETSTRD(String fieldText, Integer& contentLength, ConstString fieldTemplate, Integer& cursorPosition,
             Integer& fieldAttribute, Integer& exitCode) {
  ZAPINI();
  EditorState s;
  s.callerFlags = static_cast<std::uint8_t>(exitCode & kFlagBits);
  if (!takeScreen(s, fieldAttribute)) return endWithError(s, kErrorNotTextMode, fieldAttribute, exitCode);

  const std::uint8_t options = templateOptions(fieldTemplate);
  if ((options & kOptionSingle) != 0) return endWithError(s, kErrorSingleOption, fieldAttribute, exitCode);
  s.templateOptions = options;
  s.templateBody = templateBody(fieldTemplate);
  ACTIVET = 0;

  if (fieldText.empty()) return endWithError(s, kErrorEmptyField, fieldAttribute, exitCode);
  takeField(s, fieldText, contentLength, cursorPosition);
  drawField(s);

  if ((s.callerFlags & kShowOnly) != 0) {
    s.finish(kExitEnter);
    return commonEnding(s, contentLength, cursorPosition, fieldAttribute, exitCode);
  }
  if (s.inKState()) s.cursor = 0;
  setCursorShape(s);
  settleForward(s, s.cursor);
  placeCursor(s);
  waitForInput(s);
  commonEnding(s, contentLength, cursorPosition, fieldAttribute, exitCode);
}

}  // namespace fieldbox
