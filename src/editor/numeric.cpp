// Numeric fields: the number kept laid out around the template's decimal
// point, its integer digits right-aligned against the point with a "0"
// when there are none, its decimals filled up with "0", and the
// separators and the leading "$" or "*" fill taken from the template.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "editor/field_state.hpp"
#include "fieldbox/editor.hpp"
#include "fieldbox/picture.hpp"

namespace fieldbox {

namespace {

constexpr char kPoint = '.';
constexpr char kSeparator = ',';

// The characters of the number, collected before the integer part is
// blanked; static, as every work area of the library is.
std::array<char, 0xFFFF> collected;

std::ptrdiff_t offset(std::size_t position) { return static_cast<std::ptrdiff_t>(position); }

bool digit(char c) { return c >= '0' && c <= '9'; }

enum class PointKind : std::uint8_t {
  withDecimals,  // the point is followed by decimal positions
  atEnd,         // the point is the field's last position
  none,          // no position of the field has the template character "."
};

struct DecimalPoint {
  PointKind kind;
  std::size_t position;  // fieldLength when there is none
};

DecimalPoint decimalPoint(const EditorState& s) {
  TemplateWalker walker(s.templateBody);
  for (std::size_t p = 0; p < s.fieldLength; ++p) {
    if (walker.next() != kPoint) continue;
    return {p + 1 == s.fieldLength ? PointKind::atEnd : PointKind::withDecimals, p};
  }
  return {PointKind::none, s.fieldLength};
}

// The whole text shifted so that its first "." stands on the template's;
// what is pushed out of the field is lost, and the fill character comes in.
void alignPoint(EditorState& s, std::size_t point) {
  const auto found = std::find(s.text.begin(), s.text.end(), kPoint);
  if (found == s.text.end()) return;
  const auto at = static_cast<std::size_t>(found - s.text.begin());
  const char fill = static_cast<char>(fieldEditorSettings.fillChar);
  if (at < point) {
    const std::size_t shift = point - at;
    std::copy_backward(s.text.begin(), s.text.end() - offset(shift), s.text.end());
    std::fill(s.text.begin(), s.text.begin() + offset(shift), fill);
  } else if (at > point) {
    const std::size_t shift = at - point;
    std::copy(s.text.begin() + offset(shift), s.text.end(), s.text.begin());
    std::fill(s.text.end() - offset(shift), s.text.end(), fill);
  }
}

// The first digit from 1 to 9 or "-" before the text's point: leading
// "+", "0" and everything that is no digit or sign are passed over.
std::size_t firstSignificant(const EditorState& s) {
  for (std::size_t p = 0; p < s.fieldLength; ++p) {
    const char c = s.text[p];
    if (c == kPoint) break;
    if (c == '+' || c == '0') continue;
    if (!TESTCHAR('#', static_cast<std::uint8_t>(c)).accepted) continue;
    return p;
  }
  return s.fieldLength;
}

// The number's characters: its first significant one and the digits after
// it, over separators, up to an input position without a digit or the
// point. "0" when the text has no significant character.
std::size_t collectNumber(const EditorState& s) {
  const std::size_t first = firstSignificant(s);
  if (first == s.fieldLength) {
    collected[0] = '0';
    return 1;
  }
  std::size_t count = 0;
  collected[count++] = s.text[first];
  for (std::size_t p = first + 1; p < s.fieldLength; ++p) {
    if (digit(s.text[p])) {
      collected[count++] = s.text[p];
      continue;
    }
    const PositionTest position = testPosition(s.templateBody, p);
    if (position.input || position.templateChar == kPoint) break;
  }
  return count;
}

// Digit positions to the fill character, a separator to what stands before
// it (so it vanishes into a "*" or fill run), every other position to its
// template character.
void blankIntegerPart(EditorState& s, std::size_t end) {
  const char fill = static_cast<char>(fieldEditorSettings.fillChar);
  TemplateWalker walker(s.templateBody);
  for (std::size_t p = 0; p < end; ++p) {
    const std::uint8_t templateChar = walker.next();
    if (templateChar == '9' || templateChar == '#') {
      s.text[p] = fill;
    } else if (templateChar == kSeparator) {
      s.text[p] = p == 0 ? kSeparator : s.text[p - 1];
    } else {
      s.text[p] = static_cast<char>(templateChar);
    }
  }
}

// Right to left from the position before end, literals kept between the
// digits. A number too long for its room loses its leading characters; a
// point on position 0 leaves no room at all.
void writeNumber(EditorState& s, std::size_t end, std::size_t count) {
  for (std::size_t p = end; count > 0 && p-- > 0;) {
    const PositionTest position = testPosition(s.templateBody, p);
    s.text[p] = position.input ? collected[--count] : static_cast<char>(position.templateChar);
  }
}

void fillDecimals(EditorState& s, std::size_t point) {
  std::size_t p = point + 1;
  while (p < s.fieldLength && digit(s.text[p])) ++p;
  std::fill(s.text.begin() + offset(p), s.text.end(), '0');
}

}  // namespace

void prepareNumber(EditorState& s) {
  const DecimalPoint point = decimalPoint(s);
  if (point.kind != PointKind::none) {
    if (point.kind == PointKind::withDecimals) alignPoint(s, point.position);
    s.text[point.position] = kPoint;
  }
  layOutNumber(s);
}

void layOutNumber(EditorState& s) {
  const DecimalPoint point = decimalPoint(s);
  const std::size_t count = collectNumber(s);
  blankIntegerPart(s, point.position);
  writeNumber(s, point.position, count);
  if (point.kind == PointKind::withDecimals) fillDecimals(s, point.position);
}

// Types nothing and keeps the K state, so a digit right after it replaces
// the decimals.
void decimalPointKey(EditorState& s) {
  layOutNumber(s);
  const DecimalPoint point = decimalPoint(s);
  s.cursor = point.kind == PointKind::withDecimals ? point.position + 1 : point.position;
  drawField(s);
  placeCursor(s);
}

}  // namespace fieldbox
