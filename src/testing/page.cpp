// The active page read back from screen memory, its rows as text, and the
// first difference between two pages.
#include "fieldbox/testing/page.hpp"

#include <algorithm>
#include <unordered_map>

#include "fieldbox/kit/cp437.hpp"

namespace fieldbox::testing {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
// The adapter draws code 0 as a blank; a recording must tell it from 20h.
constexpr char32_t kNullGlyph = U'\u2400';

// Code 0 gets a glyph of its own, so that fromGlyph can tell it from the blank at 20h.
char32_t codePointOf(std::uint8_t character) { return character == 0 ? kNullGlyph : kit::cp437ToUnicode(character); }

std::string hexByte(std::uint8_t value) { return {kHexDigits[value >> 4], kHexDigits[value & 0x0F]}; }

// A letter A with attribute 1Fh reads: "A" (41) on 1F.
std::string describeCell(Cell cell) {
  return "\"" + glyph(cell.character) + "\" (" + hexByte(cell.character) + ") on " + hexByte(cell.attribute);
}

std::string place(unsigned row, unsigned column) {
  return "row " + std::to_string(row) + ", column " + std::to_string(column);
}

// The page keeps the cursor from 0 and the text counts from 1. The shape is four hex digits, start
// line then end line, such as 0607.
std::string cursorText(const Page& page) {
  return place(page.cursorRow + 1U, page.cursorColumn + 1U) + " (shape " +
         hexByte(static_cast<std::uint8_t>(page.cursorShape >> 8)) +
         hexByte(static_cast<std::uint8_t>(page.cursorShape & 0xFF)) + ")";
}

// Fits an area to the screen; a height or width of 0 means all that is left. On 25 rows, top 20
// with height 10 becomes height 5. A top past the end becomes 25 with height 0, which gives no
// rows; a left past the end gives rows of empty text.
ScreenArea resolved(const Video& video, ScreenArea area) {
  const int rows = video.rows();
  const int columns = video.columns();
  area.top = static_cast<std::uint8_t>(std::min<int>(area.top, rows));
  area.left = static_cast<std::uint8_t>(std::min<int>(area.left, columns));
  // Top and left are clamped before this, so the subtractions can't go below zero.
  if (area.height == 0 || area.top + area.height > rows) area.height = static_cast<std::uint8_t>(rows - area.top);
  if (area.width == 0 || area.left + area.width > columns) area.width = static_cast<std::uint8_t>(columns - area.left);
  return area;
}

// Outside Glyphs::pc each cell is exactly one byte, so a column is also an index into the row. A
// pc glyph is UTF-8 and may take several bytes.
std::string characterText(std::uint8_t character, Glyphs glyphs) {
  if (glyphs == Glyphs::pc) return glyph(character);
  const bool printable = character >= 0x20 && character < 0x7F;
  return std::string(1, printable ? static_cast<char>(character) : '.');
}

// The shared walk behind the three row readers: cellAt says where a cell is read from, cellText
// what it becomes. Cells are asked for only inside the fitted area, with rows and columns from 0.
template <typename CellAt, typename CellText>
std::vector<std::string> rowsOf(const Video& video, ScreenArea area, CellAt cellAt, CellText cellText) {
  area = resolved(video, area);
  std::vector<std::string> rows;
  for (int r = area.top; r < area.top + area.height; ++r) {
    std::string line;
    for (int c = area.left; c < area.left + area.width; ++c) {
      const Video::Cell cell = cellAt(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(c));
      line += cellText(Cell{cell.character, cell.attribute});
    }
    rows.push_back(line);
  }
  return rows;
}

}  // namespace

std::string glyph(std::uint8_t character) {
  std::string text;
  kit::appendUtf8(text, codePointOf(character));
  return text;
}

// The inverse of glyph, built once from the same codePointOf, so the two can't drift apart. U+2400
// gives 0 and a space gives 20h; a code point outside the table gives no value.
std::optional<std::uint8_t> fromGlyph(char32_t codePoint) {
  static const std::unordered_map<char32_t, std::uint8_t> codes = [] {
    std::unordered_map<char32_t, std::uint8_t> table;
    for (unsigned code = 0; code < 256; ++code) table.emplace(codePointOf(static_cast<std::uint8_t>(code)), code);
    return table;
  }();
  const auto found = codes.find(codePoint);
  if (found == codes.end()) return std::nullopt;
  return found->second;
}

// Outside the page this returns a default cell. The column needs its own test: on 80 columns, row
// 0 column 80 would otherwise give index 80, the first cell of row 1. The size test covers a page
// that holds fewer cells than its shape calls for.
Cell Page::at(std::uint8_t row, std::uint8_t column) const {
  const std::size_t index = static_cast<std::size_t>(row) * columns + column;
  if (row >= rows || column >= columns || index >= cells.size()) return {};
  return cells[index];
}

// Rows are UTF-8, so a byte position in a line is not a column.
std::vector<std::string> Page::text() const {
  std::vector<std::string> lines;
  for (std::uint8_t r = 0; r < rows; ++r) {
    std::string line;
    for (std::uint8_t c = 0; c < columns; ++c) line += glyph(at(r, c).character);
    lines.push_back(std::move(line));
  }
  return lines;
}

// Two hex digits a cell, so column c, from 0, starts at position 2 * c.
std::vector<std::string> Page::attributes() const {
  std::vector<std::string> lines;
  for (std::uint8_t r = 0; r < rows; ++r) {
    std::string line;
    for (std::uint8_t c = 0; c < columns; ++c) line += hexByte(at(r, c).attribute);
    lines.push_back(std::move(line));
  }
  return lines;
}

Page capturePage(EmulatedPc& pc) {
  const Video& video = pc.video();
  Page page;
  page.mode = video.mode();
  page.columns = video.columns();
  page.rows = video.rows();
  page.cells.reserve(static_cast<std::size_t>(page.columns) * page.rows);
  // Cells must go in row by row, since Page::at finds them at row * columns + column.
  for (std::uint8_t r = 0; r < page.rows; ++r) {
    for (std::uint8_t c = 0; c < page.columns; ++c) {
      const Video::Cell cell = video.cell(r, c);
      page.cells.push_back({cell.character, cell.attribute});
    }
  }
  const CursorInfo cursor = video.cursor(video.activePage());
  page.cursorRow = cursor.row;
  page.cursorColumn = cursor.column;
  // Start line in the high byte, end line in the low: 6 and 7 make 0607h.
  page.cursorShape = static_cast<std::uint16_t>(cursor.startLine << 8 | cursor.endLine);
  return page;
}

// Compares shape, then cells, then cursor, and reports only the first mismatch; no value means the
// pages are equal in all three. Rows and columns in the result count from 1.
std::optional<PageDifference> firstDifference(const Page& expected, const Page& actual) {
  PageDifference difference;
  // Pages of different shape stop here, because the cell loop and the row texts below rely on both
  // having the same rows and columns.
  if (expected.mode != actual.mode || expected.columns != actual.columns || expected.rows != actual.rows) {
    difference.kind = PageDifference::Kind::shape;
    const auto shapeText = [](const Page& page) {
      return "mode " + std::to_string(page.mode) + ", " + std::to_string(page.columns) + " x " +
             std::to_string(page.rows);
    };
    difference.text = "expected " + shapeText(expected) + ", the screen is " + shapeText(actual);
    return difference;
  }
  // Reading order, left to right and top to bottom, decides which cell counts as first.
  for (std::uint8_t r = 0; r < expected.rows; ++r) {
    for (std::uint8_t c = 0; c < expected.columns; ++c) {
      if (expected.at(r, c) == actual.at(r, c)) continue;
      difference.kind = PageDifference::Kind::cell;
      difference.row = static_cast<std::uint8_t>(r + 1);
      difference.column = static_cast<std::uint8_t>(c + 1);
      difference.expected = expected.at(r, c);
      difference.actual = actual.at(r, c);
      // Both whole rows are quoted under the cell, to show the mismatch in context. Building the
      // full page text twice is affordable, as it happens once, just before the return.
      difference.text = place(r + 1U, c + 1U) + ": expected " + describeCell(difference.expected) + ", got " +
                        describeCell(difference.actual) + "\n  expected row " + std::to_string(r + 1) + ": |" +
                        expected.text()[r] + "|\n  actual row " + std::to_string(r + 1) + ":   |" + actual.text()[r] +
                        "|";
      return difference;
    }
  }
  // A cursor that differs only in shape counts too. The row and column reported are the expected
  // ones; the text gives both places.
  if (expected.cursorRow != actual.cursorRow || expected.cursorColumn != actual.cursorColumn ||
      expected.cursorShape != actual.cursorShape) {
    difference.kind = PageDifference::Kind::cursor;
    difference.row = static_cast<std::uint8_t>(expected.cursorRow + 1);
    difference.column = static_cast<std::uint8_t>(expected.cursorColumn + 1);
    difference.text = "the cursor: expected at " + cursorText(expected) + ", it is at " + cursorText(actual);
    return difference;
  }
  return std::nullopt;
}

std::vector<std::string> screenRows(const Video& video, ScreenArea area, Glyphs glyphs) {
  return rowsOf(
      video, area, [&](std::uint8_t r, std::uint8_t c) { return video.cell(r, c); },
      [glyphs](Cell cell) { return characterText(cell.character, glyphs); });
}

// The area is fitted to the same rows and columns as in screenRows; only the source of the cells
// differs, the page asked for.
std::vector<std::string> pageRows(const Video& video, std::uint8_t page, ScreenArea area, Glyphs glyphs) {
  return rowsOf(
      video, area, [&](std::uint8_t r, std::uint8_t c) { return video.cellOnPage(page, r, c); },
      [glyphs](Cell cell) { return characterText(cell.character, glyphs); });
}

// Each cell adds two hex digits, so a full row is twice as long as the screen is wide.
std::vector<std::string> attributeRows(const Video& video, ScreenArea area) {
  return rowsOf(
      video, area, [&](std::uint8_t r, std::uint8_t c) { return video.cell(r, c); },
      [](Cell cell) { return hexByte(cell.attribute); });
}

}  // namespace fieldbox::testing
