// The field editor's work record for one call, and the steps its three
// parts share: the frame (start, drawing, cursor, wait, key tables, exits),
// the editing operations, and the numeric field's layout.
#ifndef FIELDBOX_SRC_EDITOR_FIELD_STATE_HPP
#define FIELDBOX_SRC_EDITOR_FIELD_STATE_HPP

#include <cstddef>
#include <cstdint>

#include "fieldbox/picture.hpp"
#include "fieldbox/types.hpp"

namespace fieldbox {

// Bits of EditorState::editorStatus.
inline constexpr std::uint8_t kStatusMonochrome = 0x01;  // video mode 7
inline constexpr std::uint8_t kStatusMouseShown = 0x02;  // the editor showed the mouse cursor
inline constexpr std::uint8_t kStatusFreeForm = 0x04;    // no literal position in the field

struct EditorState {
  std::uint16_t origin = 0;            // screen position word of field position 0
  std::uint16_t savedCursorShape = 0;  // first scan line high, last low
  String text;                         // the field: exactly fieldLength characters
  ConstString templateBody;
  std::size_t contentLength = 0;
  std::size_t fieldLength = 0;  // 1 to 65535
  std::uint8_t callerFlags = 0;
  std::uint8_t templateOptions = 0;  // the "K" bit doubles as the K state
  std::uint8_t editorStatus = 0;
  std::uint8_t attribute = 0;
  std::uint8_t columns = 80;  // of the video mode
  std::uint8_t page = 0;      // the active display page
  std::size_t cursor = 0;     // 0 to contentLength

  // How the edit ended, once it has.
  bool ended = false;
  Integer exitCode = 0;
  bool exitDetailSet = false;  // false keeps the caller's fieldAttribute
  Integer exitDetail = 0;

  std::uint8_t row() const { return static_cast<std::uint8_t>(origin >> 8); }
  std::uint8_t column() const { return static_cast<std::uint8_t>(origin & 0xFF); }
  bool numeric() const { return (templateOptions & kOptionNumeric) != 0; }
  bool freeForm() const { return (editorStatus & kStatusFreeForm) != 0; }
  bool inKState() const { return (templateOptions & kOptionClearOnFirstKey) != 0; }
  void endKState() { templateOptions = static_cast<std::uint8_t>(templateOptions & ~kOptionClearOnFirstKey); }
  bool isInput(std::size_t position) const { return testPosition(templateBody, position).input; }
  void finish(Integer code) {
    ended = true;
    exitCode = code;
  }
  void finish(Integer code, Integer detail) {
    finish(code);
    exitDetailSet = true;
    exitDetail = detail;
  }
};

// --- the frame (field_editor.cpp) ---------------------------------------------
// Redraws the field (and its brackets) with the mouse cursor hidden; the
// filler after the content is written into the text first.
void drawField(EditorState& s);
// Puts the text cursor on the cursor's cell.
void placeCursor(const EditorState& s);
// The insert or overwrite shape, by the BIOS insert state.
void setCursorShape(const EditorState& s);

// --- the editing operations (editing.cpp) --------------------------------------
// Writes the template's literals into the text and finds the field's kind.
void layLiterals(EditorState& s);
// The cursor onto an input position, searching forward or backward first.
void settleForward(EditorState& s, std::size_t from);
void settleBackward(EditorState& s, std::size_t from);

void moveLeft(EditorState& s);
void moveRight(EditorState& s);
void moveHome(EditorState& s);
void moveEnd(EditorState& s);
void moveWordLeft(EditorState& s);
void moveWordRight(EditorState& s);
void typeCharacter(EditorState& s, std::uint8_t character);
void typeTab(EditorState& s);
void deleteAtCursor(EditorState& s);
void deleteBeforeCursor(EditorState& s);
void clearWholeField(EditorState& s);
void clearToEnd(EditorState& s);

// --- numeric fields (numeric.cpp) ---------------------------------------------
// At the start: the text's point aligned on the template's, then laid out.
void prepareNumber(EditorState& s);
// The integer digits right-aligned against the point, the decimals filled.
void layOutNumber(EditorState& s);
// The "." key: lays the number out and puts the cursor behind the point.
void decimalPointKey(EditorState& s);

}  // namespace fieldbox

#endif  // FIELDBOX_SRC_EDITOR_FIELD_STATE_HPP
