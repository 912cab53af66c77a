/// \file
/// Text screen output: adapter detection, the direct screen writer, the
/// shared line buffer STR, boxes and grids.
///
/// BOX and GRID draw at the text cursor of the active page, at once or
/// opening in steps, straight into screen memory; the cursor does not move.
/// GRIDSPAN tells how many rows or columns a list of grid sizes takes.
#ifndef FIELDBOX_SCREEN_HPP
#define FIELDBOX_SCREEN_HPP

#include <cstdint>
#include <span>

#include "fieldbox/export.h"
#include "fieldbox/types.hpp"

FIELDBOX_API_BEGIN
namespace fieldbox {

/// \defgroup screen Screen output
/// \brief BOX, GRID and GRIDSPAN, and the direct screen writer they use.
///
/// The routines write cells (a character byte, then an attribute byte)
/// straight into the text screen memory of the active page. A run that
/// passes the last column goes on at column 0 of the next row: nothing is
/// clipped, so the caller keeps what it draws inside the page. Place the
/// text cursor first (BASIC's LOCATE) on the top-left corner.
/// @{

// --- BASIC routines --------------------------------------------------------

/// Draws a framed box at the text cursor, at once or opening in five steps.
///
/// The nine characters of boxChars are three triples, each a left end, a run
/// character and a right end: the top line (1 to 3), every middle line (4 to
/// 6: left edge, interior, right edge) and the bottom line (7 to 9). A line
/// is its left end, innerWidth run characters and its right end, so the box
/// is innerHeight + 2 rows of innerWidth + 2 cells; a cell that would be a
/// line's 81st or later is dropped.
///
/// An opening draws five boxes back to back, each complete and larger than
/// the last, the fifth the full box; a step of fewer than two rows draws
/// nothing. The low byte of style names where it grows from: 1 the centre,
/// 2 the top-right corner, 3 the top-left corner, 4 the bottom-left corner,
/// 5 the bottom-right corner, 6 down from the top edge, 7 up from the
/// bottom edge (both full width at every step), 8 right from the left edge,
/// 9 left from the right edge (both full height); 0 (as in 256) and 10 to
/// 255 open as 3. The step arithmetic is 8-bit: the full height
/// (innerHeight + 2) and innerWidth are taken modulo 256, and rows and
/// columns wrap at 256.
///
/// \param[in] innerHeight  interior lines, 0 to 253.
/// \param[in] innerWidth  interior cells of each line, 0 to 255.
/// \param[in] boxChars  the box template: its first nine characters.
/// \param[in] attribute  every cell's attribute, in the low byte.
/// \param[in] style  0 draws at once; any other value opens in five steps.
/// \par Errors
/// None reported. A template shorter than nine characters draws nothing.
/// The cursor stays where it was; STR holds the last line assembled.
void BOX(const Integer& innerHeight, const Integer& innerWidth, ConstString boxChars, const Integer& attribute,
         const Integer& style);

/// Draws a ruled grid at the text cursor, at once or opening in seven steps.
///
/// rowHeights gives the interior lines of each row and columnWidths the
/// interior cells of each column, each list ended by its first negative
/// element (or by the array's end); a size may be 0. The sixteen characters
/// of gridChars are four groups of a left end, a run character, a junction
/// and a right end: the top border (1 to 4), the cell lines (5 to 8), the
/// row separators (9 to 12) and the bottom border (13 to 16). A line is its
/// left end, each column's run with a junction between columns, and its
/// right end; the grid is the top border, each row's cell lines with a
/// separator between rows, and the bottom border. It is GRIDSPAN(rowHeights)
/// lines of GRIDSPAN(columnWidths) cells; a cell past a line's 80th is
/// dropped.
///
/// An opening draws seven grids back to back, each showing the full grid's
/// lines with their middle cut out, wider and taller at each step, the
/// seventh the full grid; a step of fewer than two lines draws nothing. The
/// low byte of style names the anchor: 1 the centre, 2 the top-right
/// corner, 4 the bottom-left corner, 5 the bottom-right corner; 3, 6 to 255
/// and 0 (as in 256) the top-left corner.
///
/// \param[in] rowHeights  the row heights, ended by a negative element.
/// \param[in] columnWidths  the column widths, ended by a negative element.
/// \param[in] gridChars  the grid template: its first sixteen characters.
/// \param[in] attribute  every cell's attribute, in the low byte.
/// \param[in] style  0 draws at once; any other value opens in seven steps.
/// \par Errors
/// None reported. Draws nothing for a template shorter than sixteen
/// characters, a grid taller than 254 lines, or an opening wider than 255
/// cells. The cursor stays where it was; STR holds the last line assembled.
void GRID(ConstIntegerArray rowHeights, ConstIntegerArray columnWidths, ConstString gridChars, const Integer& attribute,
          const Integer& style);

/// The screen lines or cells a size list takes, borders and separators
/// included: 1 + the sum of (size + 1) over the sizes before the first
/// negative element, in 16 bits; 2 for an empty list.
///
/// \param[in] sizes  a size list as GRID takes it, ended by a negative
///   element (or by the array's end).
/// \param[out] span  the span; it wraps at 65536 like any 16-bit sum.
/// \par Errors
/// None. Nothing but span is touched.
void GRIDSPAN(ConstIntegerArray sizes, Integer& span);

// --- internal services -------------------------------------------------------

/// Detects the display adapter and sets ZSEG and ZWAIT: from the display
/// combination code where the BIOS has it (0xB000 for an odd display code,
/// the wait only for code 2, the colour graphics adapter), else from the EGA
/// information (no wait), else from the equipment list (monochrome: 0xB000,
/// no wait; otherwise 0xB800 with the wait). Every routine that draws runs
/// it first.
void ZAPINI();
/// Writes text.size() cells (at most 65535) from the screen position word
/// (column in the low byte, row in the high byte, both from 0) onward, each
/// with the next character and the low byte of attributeWord, at the
/// active page of the current width. A run goes on at column 0 of the next
/// row and is never clipped; cells outside the screen memory are dropped.
/// ZAPINI must have run.
///
/// \param[in] position  the first cell: row << 8 | column.
/// \param[in] attributeWord  the attribute in its low byte; its high byte is
///   ignored.
/// \param[in] text  the characters to write; an empty one writes nothing.
void ZAPWRT(std::uint16_t position, std::uint16_t attributeWord, std::span<const char> text);
/// As ZAPWRT, but with bit 7 of the high byte of attributeWord set only the
/// characters are written and the attributes on the screen stay.
///
/// \param[in] position  the first cell: row << 8 | column.
/// \param[in] attributeWord  the attribute in its low byte; bit 7 of its
///   high byte chooses characters only.
/// \param[in] text  the characters to write; an empty one writes nothing.
void ZAPWRT2(std::uint16_t position, std::uint16_t attributeWord, std::span<const char> text);
/// Fills the 80 bytes of STR with spaces.
void ZCLRSTRZ();

/// @}

}  // namespace fieldbox
FIELDBOX_API_END

#endif  // FIELDBOX_SCREEN_HPP
