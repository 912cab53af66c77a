// The terminal model: a grid, a cursor, a rendition and the sequences
// that change them.
#include "terminal_model.hpp"

#include <algorithm>
#include <array>

namespace fieldbox::console {
namespace {

constexpr char kEsc = '\x1b';

// Parameter and intermediate bytes lie below 40h, so the first byte in this range ends a control
// sequence.
bool finalByte(char c) { return c >= 0x40 && c <= 0x7E; }

// Takes the length from the lead byte's high bits. A stray continuation byte or an invalid lead
// counts as 1, so feed still moves forward.
std::size_t utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

}  // namespace

// The bottom margin is inclusive and starts on the last row, so the region reaches the foot of the
// screen until CSI r narrows it.
TerminalModel::TerminalModel(int width, int height, bool backColourErase, bool utf8)
    : width_(width),
      height_(height),
      backColourErase_(backColourErase),
      utf8_(utf8),
      cells_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)),
      bottom_(height - 1) {}

// A letter without a glyph comes back as itself, by way of unsigned char so that a high byte does
// not turn negative.
char32_t TerminalModel::lineDrawing(char letter) {
  struct Glyph {
    char letter;
    char32_t character;
  };
  static constexpr std::array<Glyph, 31> kGlyphs = {{
      {'`', U'\u25C6'}, {'a', U'\u2592'}, {'f', U'\u00B0'}, {'g', U'\u00B1'}, {'h', U'\u2591'}, {'j', U'\u2518'},
      {'k', U'\u2510'}, {'l', U'\u250C'}, {'m', U'\u2514'}, {'n', U'\u253C'}, {'o', U'\u23BA'}, {'p', U'\u23BB'},
      {'q', U'\u2500'}, {'r', U'\u23BC'}, {'s', U'\u23BD'}, {'t', U'\u251C'}, {'u', U'\u2524'}, {'v', U'\u2534'},
      {'w', U'\u252C'}, {'x', U'\u2502'}, {'y', U'\u2264'}, {'z', U'\u2265'}, {'{', U'\u03C0'}, {'|', U'\u2260'},
      {'}', U'\u00A3'}, {'~', U'\u00B7'}, {'+', U'\u2192'}, {',', U'\u2190'}, {'-', U'\u2191'}, {'.', U'\u2193'},
      {'0', U'\u2588'},
  }};
  for (const Glyph& glyph : kGlyphs) {
    if (glyph.letter == letter) return glyph.character;
  }
  return static_cast<unsigned char>(letter);
}

// What erasing and scrolling leave behind: default rendition, except that with back colour erase
// the cell takes the current background.
TerminalModel::Cell TerminalModel::blank() const {
  Cell cell;
  if (backColourErase_) cell.rendition.background = rendition_.background;
  return cell;
}

// Input may be split anywhere. Bytes gather in pending_, and a sequence or character whose end has
// not arrived breaks the loop with i at its start, so the erase at the end keeps it for the next
// call.
void TerminalModel::feed(std::string_view bytes) {
  pending_.append(bytes);
  std::size_t i = 0;
  while (i < pending_.size()) {
    const char c = pending_[i];
    if (c == kEsc) {
      if (i + 1 >= pending_.size()) break;
      const char next = pending_[i + 1];
      if (next == '[') {
        std::size_t end = i + 2;
        while (end < pending_.size() && !finalByte(pending_[end])) ++end;
        if (end >= pending_.size()) break;
        // Passes the whole sequence, from ESC to the final byte. The view points into pending_,
        // which must stay unchanged until csi returns.
        csi(std::string_view(pending_).substr(i, end - i + 1));
        i = end + 1;
      } else if (next == '(' || next == ')') {
        // The designation is three bytes long. '0' selects line drawing for that set, and any
        // other letter turns it off.
        if (i + 2 >= pending_.size()) break;
        (next == '(' ? g0Lines_ : g1Lines_) = pending_[i + 2] == '0';
        i += 3;
      } else {
        // ESC M moves up a line; ESC = and ESC > set the keypad mode and change nothing on the
        // screen. Other two-byte sequences are recorded as unknown.
        if (next == 'M') {
          reverseIndex();
        } else if (next != '=' && next != '>') {
          unknown_.push_back(pending_.substr(i, 2));
        }
        i += 2;
      }
      continue;
    }
    const auto byte = static_cast<unsigned char>(c);
    if (byte == 0x18) {
      ++i;
    } else if (byte == 0x0E || byte == 0x0F) {
      // 0Eh switches printing to G1 and 0Fh back to G0; which of them draws lines was set by the
      // designations above.
      shiftedOut_ = byte == 0x0E;
      ++i;
    } else if (byte == '\r') {
      column_ = 0;
      wrapPending_ = false;
      ++i;
    } else if (byte == '\n') {
      lineFeed();
      ++i;
    } else if (byte < 0x20) {
      // The remaining control bytes, tab and backspace among them, are recorded and do not move
      // the cursor.
      unknown_.emplace_back(1, c);
      ++i;
    } else if (byte < 0x80) {
      const bool lines = shiftedOut_ ? g1Lines_ : g0Lines_;
      // Only bytes from 5Fh up are translated, so q becomes a horizontal line while capitals and
      // digits print as themselves.
      print(lines && byte >= 0x5F ? lineDrawing(c) : byte);
      ++i;
    } else if (!utf8_) {
      print(byte);
      ++i;
    } else {
      const std::size_t length = utf8Length(byte);
      if (i + length > pending_.size()) break;
      // The mask keeps the lead byte's payload, and each further byte adds six bits. For E2 94 80
      // the mask is 0Fh: 2, then 94h, then 2500h.
      char32_t code = length == 1 ? byte : byte & (0x7F >> length);
      for (std::size_t k = 1; k < length; ++k) {
        code = (code << 6) | (static_cast<unsigned char>(pending_[i + k]) & 0x3F);
      }
      print(code);
      i += length;
    }
  }
  pending_.erase(0, i);
}

// Filling the last column leaves the cursor there with a wrap pending, and only the next character
// moves to a new line. A full bottom row therefore does not scroll the screen by itself.
void TerminalModel::print(char32_t character) {
  if (wrapPending_) {
    column_ = 0;
    lineFeed();
  }
  cells_[index(row_, column_)] = {character, rendition_};
  if (column_ == width_ - 1) {
    wrapPending_ = true;
  } else {
    ++column_;
  }
}

// On the bottom margin the region scrolls and the cursor stays; below the region the cursor moves
// down but stops at the last row without scrolling.
void TerminalModel::lineFeed() {
  wrapPending_ = false;
  if (row_ == bottom_) {
    scrollUp(top_, bottom_, 1);
  } else if (row_ < height_ - 1) {
    ++row_;
  }
}

// The mirror of lineFeed: scrolls down on the top margin and otherwise moves up, stopping at row
// 0.
void TerminalModel::reverseIndex() {
  wrapPending_ = false;
  if (row_ == top_) {
    scrollDown(top_, bottom_, 1);
  } else if (row_ > 0) {
    --row_;
  }
}

// Both margins are inclusive, and count is cut to the region's height, which blanks it all. Rows
// are copied from the top down, so each source row is read before it is overwritten.
void TerminalModel::scrollUp(int top, int bottom, int count) {
  count = std::min(count, bottom - top + 1);
  for (int r = top; r <= bottom; ++r) {
    for (int c = 0; c < width_; ++c) {
      cells_[index(r, c)] = r + count <= bottom ? cells_[index(r + count, c)] : blank();
    }
  }
}

// Goes from the bottom up, for the same reason in reverse: from the top down, the first row would
// be copied over all the others.
void TerminalModel::scrollDown(int top, int bottom, int count) {
  count = std::min(count, bottom - top + 1);
  for (int r = bottom; r >= top; --r) {
    for (int c = 0; c < width_; ++c) {
      cells_[index(r, c)] = r - count >= top ? cells_[index(r - count, c)] : blank();
    }
  }
}

// Both ends are inclusive and clipped to the row, so callers may pass a range that runs past the
// edge. The cursor does not move.
void TerminalModel::erase(int row, int from, int to) {
  for (int c = std::max(from, 0); c <= std::min(to, width_ - 1); ++c) {
    cells_[index(row, c)] = blank();
  }
}

// Splits a complete sequence into prefix, parameters, intermediate and final byte, then acts on
// it. An omitted parameter is stored as -1: CSI ; 5 H gives -1 and 5, which is row 1, column 5.
void TerminalModel::csi(std::string_view sequence) {
  std::size_t i = 2;
  char prefix = 0;
  if (i < sequence.size() && sequence[i] >= '<' && sequence[i] <= '?') prefix = sequence[i++];
  std::vector<int> parameters;
  int value = -1;
  char intermediate = 0;
  for (; i + 1 < sequence.size(); ++i) {
    const char c = sequence[i];
    if (c >= '0' && c <= '9') {
      value = (value < 0 ? 0 : value) * 10 + (c - '0');
    } else if (c == ';') {
      parameters.push_back(value);
      value = -1;
    } else if (c >= 0x20 && c <= 0x2F) {
      intermediate = c;
    }
  }
  // Adds the last parameter, which no semicolon closes. With no parameters at all the list stays
  // empty, which sgr reads as a reset.
  if (value >= 0 || !parameters.empty()) parameters.push_back(value);
  const char final = sequence.back();
  // Missing, omitted and zero parameters all take the fallback, so CSI 0 C moves one column, as
  // CSI C does.
  const auto parameter = [&](std::size_t n, int fallback) {
    return n < parameters.size() && parameters[n] > 0 ? parameters[n] : fallback;
  };
  bool understood = false;
  if (prefix == 0 && intermediate == 0) {
    understood = true;
    const int count = parameter(0, 1);
    switch (final) {
      case 'H':
      case 'f':
        // Positions count from 1 and are cut to the screen: row 99 on 25 rows becomes index 24.
        // Moving the cursor must also cancel a pending wrap, or the next character would land on
        // the following line.
        row_ = std::min(parameter(0, 1), height_) - 1;
        column_ = std::min(parameter(1, 1), width_) - 1;
        wrapPending_ = false;
        break;
      case 'G':
        column_ = std::min(count, width_) - 1;
        wrapPending_ = false;
        break;
      case 'C':
        column_ = std::min(column_ + count, width_ - 1);
        wrapPending_ = false;
        break;
      case 'K': {
        // Mode 0 erases from the cursor to the end of the row, 1 from the start through the
        // cursor, and 2 the whole row.
        const int mode = parameters.empty() || parameters[0] < 0 ? 0 : parameters[0];
        erase(row_, mode == 0 ? column_ : 0, mode == 1 ? column_ : width_ - 1);
        break;
      }
      case 'J': {
        const int mode = parameters.empty() || parameters[0] < 0 ? 0 : parameters[0];
        // Mode 0 erases the rest of the cursor's row and then the rows below; mode 2 starts at row
        // 0. The cursor stays where it is.
        if (mode == 0) erase(row_, column_, width_ - 1);
        for (int r = mode == 0 ? row_ + 1 : 0; r < height_; ++r) erase(r, 0, width_ - 1);
        break;
      }
      case 'X': erase(row_, column_, column_ + count - 1); break;
      case 'L':
        // Lines are inserted by scrolling only the part from the cursor's row to the bottom
        // margin. Outside the region nothing shifts, but the cursor still returns to column 0.
        if (row_ >= top_ && row_ <= bottom_) scrollDown(row_, bottom_, count);
        column_ = 0;
        wrapPending_ = false;
        break;
      case 'M':
        if (row_ >= top_ && row_ <= bottom_) scrollUp(row_, bottom_, count);
        column_ = 0;
        wrapPending_ = false;
        break;
      case 'S': scrollUp(top_, bottom_, count); break;
      case 'T': scrollDown(top_, bottom_, count); break;
      case 'r': {
        const int top = parameter(0, 1) - 1;
        const int bottom = parameter(1, height_) - 1;
        // A region needs at least two rows and must end on the screen; otherwise the old margins
        // stay. The cursor goes home in either case.
        if (top < bottom && bottom < height_) {
          top_ = top;
          bottom_ = bottom;
        }
        row_ = 0;
        column_ = 0;
        wrapPending_ = false;
        break;
      }
      case 'm': sgr(parameters); break;
      // Requests for a report are accepted, but the model sends no answer.
      case 'n':
      case 'c': break;
      default: understood = false;
    }
  } else if (prefix == '?' && (final == 'h' || final == 'l')) {
    understood = true;
    for (const int mode : parameters) {
      if (mode == 25) cursorVisible_ = final == 'h';
      // Entering and leaving the alternate screen both clear the one grid, so the earlier contents
      // do not come back.
      if (mode == 1049) {
        for (int r = 0; r < height_; ++r) erase(r, 0, width_ - 1);
      }
    }
  } else {
    // Modes and queries that change nothing on the screen.
    understood = (prefix == '?' && (final == 's' || final == 'r' || final == 'u' || final == 'c' ||
                                    (intermediate == '$' && final == 'p'))) ||
                 (prefix == '>' && (final == 'u' || final == 'm' || final == 'c')) || (prefix == '<' && final == 'u') ||
                 (prefix == 0 && intermediate == ' ' && final == 'q');
  }
  if (!understood) unknown_.emplace_back(sequence);
}

void TerminalModel::sgr(const std::vector<int>& parameters) {
  if (parameters.empty()) {
    rendition_ = {};
    return;
  }
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    // An omitted parameter counts as 0, so CSI ; 1 m resets first and then sets bold.
    const int p = parameters[i] < 0 ? 0 : parameters[i];
    if (p == 0) {
      rendition_ = {};
    } else if (p == 1 || p == 22) {
      rendition_.bold = p == 1;
    } else if (p == 4 || p == 24) {
      rendition_.underline = p == 4;
    } else if (p == 5 || p == 25) {
      rendition_.blink = p == 5;
    } else if (p == 7 || p == 27) {
      rendition_.reverse = p == 7;
    } else if (p >= 30 && p <= 37) {
      rendition_.foreground = p - 30;
    } else if (p >= 90 && p <= 97) {
      // The bright codes continue the palette after the first eight colours: 93 is colour 11.
      rendition_.foreground = p - 90 + 8;
    } else if (p >= 40 && p <= 47) {
      rendition_.background = p - 40;
    } else if (p >= 100 && p <= 107) {
      rendition_.background = p - 100 + 8;
    } else if (p == 39) {
      rendition_.foreground = kDefault;
    } else if (p == 49) {
      rendition_.background = kDefault;
    } else if ((p == 38 || p == 48) && i + 4 < parameters.size() && parameters[i + 1] == 2) {
      // Packs the components as RRGGBB, so 0;0;170 becomes 0000AAh. kDirect marks the value as a
      // direct colour, apart from the palette numbers.
      const std::int32_t rgb = (parameters[i + 2] << 16) | (parameters[i + 3] << 8) | parameters[i + 4];
      (p == 38 ? rendition_.foreground : rendition_.background) = kDirect | rgb;
      // Skips the 2 and the three components, which would otherwise be read as renditions of their
      // own.
      i += 4;
    } else {
      unknown_.push_back("SGR " + std::to_string(p));
    }
  }
}

}  // namespace fieldbox::console
