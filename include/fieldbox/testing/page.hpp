/// \file
/// The text screen read back for a test or a recording: the active page as
/// cells of character and attribute, with the cursor, written as rows of
/// text in the PC's own glyphs, and compared cell by cell.
#ifndef FIELDBOX_TESTING_PAGE_HPP
#define FIELDBOX_TESTING_PAGE_HPP

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fieldbox/emulated_pc.hpp"
#include "fieldbox/export.h"

FIELDBOX_API_BEGIN
namespace fieldbox::testing {

/// \addtogroup testkit
/// @{

/// One cell of the text screen.
struct Cell {
  std::uint8_t character = ' ';   ///< the character code, in code page 437
  std::uint8_t attribute = 0x07;  ///< the colours: background in the high nibble
  /// Cells are equal when both bytes are.
  friend bool operator==(const Cell&, const Cell&) = default;
};

/// The active page of the text screen with its cursor, as a checkpoint of a
/// recording holds it.
struct Page {
  std::uint8_t mode = 3;          ///< the video mode
  std::uint8_t columns = 80;      ///< cells a row
  std::uint8_t rows = 25;         ///< rows of the page
  std::vector<Cell> cells;        ///< row by row, columns × rows of them
  std::uint8_t cursorRow = 0;     ///< the BIOS cursor of the page, from 0
  std::uint8_t cursorColumn = 0;  ///< from 0
  /// The cursor's start scan line in the high byte and its end line in the
  /// low byte; bit 5 of the start line hides it.
  std::uint16_t cursorShape = 0;

  /// The cell at a row and a column, from 0; a blank cell off the page.
  /// \param row  from 0.
  /// \param column  from 0.
  /// \return the cell.
  Cell at(std::uint8_t row, std::uint8_t column) const;
  /// Each row as text in UTF-8, every cell by glyph().
  /// \return rows lines of columns characters each.
  std::vector<std::string> text() const;
  /// Each row's attributes as two hexadecimal digits a cell ("1F1F30").
  /// \return rows lines of 2 × columns digits each.
  std::vector<std::string> attributes() const;

  /// Pages are equal when their modes, sizes, cells and cursors are.
  friend bool operator==(const Page&, const Page&) = default;
};

/// The active page of a machine's text screen, as a program has left it.
/// \param pc  the machine.
/// \return its page.
Page capturePage(EmulatedPc& pc);

/// The look of a screen character in UTF-8: the symbol the display adapter
/// draws for it (a box corner for DAh, a smiling face for 01h), with "␀"
/// for code 0 so that no two codes look the same.
/// \param character  a code of code page 437.
/// \return its glyph, one to three bytes.
std::string glyph(std::uint8_t character);

/// The code whose glyph() a character is.
/// \param codePoint  a Unicode code point.
/// \return the code, or nothing for a code point no glyph() gives.
std::optional<std::uint8_t> fromGlyph(char32_t codePoint);

/// What tells two pages apart, the first thing in reading order.
struct PageDifference {
  /// Which kind of difference it is.
  enum class Kind : std::uint8_t {
    shape,   ///< the modes or the sizes differ
    cell,    ///< a cell differs: the first in reading order
    cursor,  ///< the cells agree and the cursor does not
  };
  Kind kind = Kind::cell;   ///< the kind
  std::uint8_t row = 0;     ///< of the cell, or of the expected cursor, from 1
  std::uint8_t column = 0;  ///< of the cell, or of the expected cursor, from 1
  Cell expected;            ///< the cell the checkpoint holds
  Cell actual;              ///< the cell on the screen
  /// The difference in words: "row 7, column 6: expected "T" (54) on 1F,
  /// got "P" (50) on 1F", and the two rows it lies in.
  std::string text;
};

/// Compares two pages.
/// \param expected  the page as it should be.
/// \param actual  the page as it is.
/// \return the first difference, or nothing when the pages are equal.
std::optional<PageDifference> firstDifference(const Page& expected, const Page& actual);

/// How screenRows() writes a character.
enum class Glyphs : std::uint8_t {
  pc,     ///< as glyph(): the PC's look, in UTF-8
  ascii,  ///< printable ASCII as it is, every other code as "."
};

/// A rectangle of a page: its top row and left column from 0, its height and
/// width. A width of 0 means to the page's right edge, a height of 0 to its
/// bottom.
struct ScreenArea {
  std::uint8_t top = 0;     ///< from 0
  std::uint8_t left = 0;    ///< from 0
  std::uint8_t height = 0;  ///< 0 for the rest of the page
  std::uint8_t width = 0;   ///< 0 for the rest of each row
};

/// The characters of each row of the active page.
/// \param video  the machine's display adapter.
/// \param area  the part of the page.
/// \param glyphs  how a character is written.
/// \return one line a row.
std::vector<std::string> screenRows(const Video& video, ScreenArea area = {}, Glyphs glyphs = Glyphs::pc);
/// The characters of each row of a page that need not be the active one.
/// \param video  the machine's display adapter.
/// \param page  the page, from 0.
/// \param area  the part of the page.
/// \param glyphs  how a character is written.
/// \return one line a row.
std::vector<std::string> pageRows(const Video& video, std::uint8_t page, ScreenArea area = {},
                                  Glyphs glyphs = Glyphs::pc);
/// The attributes of each row of the active page, two hexadecimal digits a
/// cell.
/// \param video  the machine's display adapter.
/// \param area  the part of the page.
/// \return one line a row.
std::vector<std::string> attributeRows(const Video& video, ScreenArea area = {});

/// @}

}  // namespace fieldbox::testing
FIELDBOX_API_END

#endif  // FIELDBOX_TESTING_PAGE_HPP
