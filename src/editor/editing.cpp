// The field editor's editing operations: laying the literals out, settling
// the cursor on an input position, the cursor and word moves, typing with
// insert or overwrite, Tab, Delete, Backspace and the two clears. Each
// operation redraws what it changed and places the cursor.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "editor/field_state.hpp"
#include "fieldbox/editor.hpp"
#include "fieldbox/picture.hpp"
#include "fieldbox/platform.hpp"

namespace fieldbox {

namespace {

// The word separators: the space and the ASCII punctuation.
struct CharacterRange {
  std::uint8_t low;
  std::uint8_t high;
};
constexpr std::array<CharacterRange, 4> kSeparators{{{0x20, 0x2F}, {0x3A, 0x40}, {0x5B, 0x60}, {0x7B, 0x7E}}};

bool separator(char c) {
  const auto byte = static_cast<std::uint8_t>(c);
  return std::any_of(kSeparators.begin(), kSeparators.end(),
                     [byte](const CharacterRange& r) { return byte >= r.low && byte <= r.high; });
}

std::ptrdiff_t offset(std::size_t position) { return static_cast<std::ptrdiff_t>(position); }

std::optional<std::size_t> inputForward(const EditorState& s, std::size_t from, std::size_t to) {
  for (std::size_t p = from; p <= to; ++p) {
    if (s.isInput(p)) return p;
  }
  return std::nullopt;
}

std::optional<std::size_t> inputBackward(const EditorState& s, std::size_t from) {
  for (std::size_t p = from + 1; p-- > 0;) {
    if (s.isInput(p)) return p;
  }
  return std::nullopt;
}

// The two settle rules hand the search to each other when their own
// direction finds nothing. With an input position among 0 to contentLength
// the second search always finds one; without any they would go on for
// ever, so the cursor then rests at the end of the content, where a
// fixed-layout field accepts no typing.
enum class Direction : std::uint8_t { forward, backward };

void settle(EditorState& s, std::size_t from, Direction direction) {
  for (int search = 0; search < 2; ++search) {
    const std::optional<std::size_t> found = direction == Direction::forward
                                                 ? inputForward(s, from, s.contentLength)
                                                 : inputBackward(s, std::min(from, s.contentLength));
    if (found) {
      s.cursor = *found;
      return;
    }
    if (s.contentLength == 0) {
      s.cursor = 0;
      return;
    }
    if (direction == Direction::forward) {
      from = s.contentLength - 1;
      direction = Direction::backward;
    } else {
      from = 1;
      direction = Direction::forward;
    }
  }
  s.cursor = s.contentLength;
}

// The last position of the stretch of input positions after p; p itself
// is not tested. Insert and Delete move characters only within it.
std::size_t runEnd(const EditorState& s, std::size_t p) {
  if (s.freeForm()) return s.fieldLength - 1;
  std::size_t q = p;
  while (q + 1 < s.fieldLength && s.isInput(q + 1)) ++q;
  return q;
}

bool insertState() { return (platform().keyboardGetShiftFlags() & kKeyFlagInsert) != 0; }

// The text from k on emptied, the literals written back.
void clearFrom(EditorState& s, std::size_t k) {
  s.contentLength = k;
  std::fill(s.text.begin() + offset(k), s.text.end(), static_cast<char>(fieldEditorSettings.fillChar));
  layLiterals(s);
  drawField(s);
}

// After a character stored at p: to the next input position, or past the
// literals to one inside the content, or nowhere.
void advance(EditorState& s, std::size_t p) {
  if (s.isInput(p + 1)) {
    s.cursor = p + 1;
    return;
  }
  if (s.contentLength > p + 2) {
    if (const auto next = inputForward(s, p + 2, s.contentLength - 1)) s.cursor = *next;
  }
}

// The character stored at p, the rest of p's run moved right by one; the
// run's last character drops out.
void insertAt(EditorState& s, std::size_t p, char c) {
  const std::size_t q = runEnd(s, p);
  std::copy_backward(s.text.begin() + offset(p), s.text.begin() + offset(q), s.text.begin() + offset(q) + 1);
  if (s.freeForm() && s.contentLength < s.fieldLength) ++s.contentLength;
  s.text[p] = c;
}

}  // namespace

void layLiterals(EditorState& s) {
  s.editorStatus |= kStatusFreeForm;
  TemplateWalker walker(s.templateBody);
  for (std::size_t p = 0; p < s.fieldLength; ++p) {
    const std::uint8_t templateChar = walker.next();
    if (CHKTEMP(templateChar)) continue;
    s.text[p] = static_cast<char>(templateChar);
    s.editorStatus = static_cast<std::uint8_t>(s.editorStatus & ~kStatusFreeForm);
  }
  if (s.numeric() || !s.freeForm()) {
    s.contentLength = s.fieldLength;
    s.editorStatus = static_cast<std::uint8_t>(s.editorStatus & ~kStatusFreeForm);
  }
}

void settleForward(EditorState& s, std::size_t from) { settle(s, from, Direction::forward); }
void settleBackward(EditorState& s, std::size_t from) { settle(s, from, Direction::backward); }

// Left and Right step over literals; with no input position that way the
// search turns round and comes back.
void moveLeft(EditorState& s) {
  if (s.cursor != 0) settleBackward(s, s.cursor - 1);
  placeCursor(s);
}

void moveRight(EditorState& s) {
  if (s.cursor != s.contentLength) settleForward(s, s.cursor + 1);
  placeCursor(s);
}

void moveHome(EditorState& s) {
  settleForward(s, 0);
  placeCursor(s);
}

void moveEnd(EditorState& s) {
  settleBackward(s, s.contentLength);
  placeCursor(s);
}

// To the start of the word before the cursor. Separators right before the
// cursor are skipped; position 0 is never looked at.
void moveWordLeft(EditorState& s) {
  std::size_t target = 0;
  bool wordSeen = false;
  for (std::size_t j = s.cursor; j > 1;) {
    --j;
    if (!separator(s.text[j])) {
      wordSeen = true;
    } else if (wordSeen) {
      target = j + 1;
      break;
    }
  }
  settleForward(s, target);
  placeCursor(s);
}

// To the first word character after a separator, or the end of the content.
void moveWordRight(EditorState& s) {
  std::size_t j = s.cursor;
  bool separatorSeen = false;
  for (; j < s.contentLength; ++j) {
    if (separator(s.text[j])) {
      separatorSeen = true;
    } else if (separatorSeen) {
      break;
    }
  }
  settleBackward(s, j);
  placeCursor(s);
}

// Typing at the end appends in both states; before it the BIOS insert state
// chooses between insert and overwrite. The first accepted character of
// the K state empties the field from the cursor on.
void typeCharacter(EditorState& s, std::uint8_t character) {
  const std::size_t p = s.cursor;
  if (p == s.fieldLength) return placeCursor(s);
  const ClassTest test = TESTCHAR(GETMASKC(s.templateBody, p), character);
  if (!test.accepted) return placeCursor(s);
  if (s.inKState()) {
    clearFrom(s, p);
    s.endKState();
  }
  const auto c = static_cast<char>(test.character);
  if (p == s.contentLength) {
    if (s.freeForm()) ++s.contentLength;
    s.text[p] = c;
  } else if (insertState()) {
    insertAt(s, p, c);
  } else {
    s.text[p] = c;
  }
  drawField(s);
  advance(s, p);
  placeCursor(s);
}

// Each space is typed, so only a class that takes the space takes Tab.
void typeTab(EditorState& s) {
  for (std::uint16_t i = 0; i < fieldEditorSettings.tabSpaces; ++i) typeCharacter(s, ' ');
  placeCursor(s);
}

// The rest of the cursor's run moves left by one; its end is emptied.
void deleteAtCursor(EditorState& s) {
  const std::size_t p = s.cursor;
  if (p != s.contentLength) {
    const std::size_t q = runEnd(s, p);
    std::copy(s.text.begin() + offset(p) + 1, s.text.begin() + offset(q) + 1, s.text.begin() + offset(p));
    s.text[q] = static_cast<char>(fieldEditorSettings.fillChar);
    if (s.freeForm()) --s.contentLength;
    drawField(s);
  }
  placeCursor(s);
}

// Back to the input position before the cursor, and delete there.
void deleteBeforeCursor(EditorState& s) {
  if (s.cursor != 0) {
    if (const auto before = inputBackward(s, s.cursor - 1)) {
      s.cursor = *before;
      return deleteAtCursor(s);
    }
  }
  placeCursor(s);
}

void clearWholeField(EditorState& s) {
  s.cursor = 0;
  clearFrom(s, 0);
  settleForward(s, 0);
  placeCursor(s);
}

void clearToEnd(EditorState& s) {
  clearFrom(s, s.cursor);
  settleForward(s, s.cursor);
  placeCursor(s);
}

}  // namespace fieldbox
