// Text screen output: adapter detection, the direct screen writer, the
// shared line buffer STR, boxes and grids.
//
// BOX and GRID draw at the text cursor of the active page, at once or
// opening in steps, straight into screen memory; the cursor does not move.
// GRIDSPAN tells how many rows or columns a list of grid sizes takes.
#ifndef FIELDBOX_SCREEN_HPP
#define FIELDBOX_SCREEN_HPP

#include <cstdint>
#include <span>

#include "fieldbox/export.h"
#include "fieldbox/types.hpp"

FIELDBOX_API_BEGIN
namespace fieldbox {

// Draws a box of innerHeight x innerWidth interior cells framed by the nine
// characters of boxChars (corners, edges, interior), in one attribute.
// style 0 draws it at once; any other value opens it in five steps from
// the corner, edge or centre its low byte names. The full height
// (innerHeight + 2) and innerWidth are taken modulo 256, as the step
// arithmetic is 8-bit. A template shorter than nine characters draws
// nothing.
void BOX(const Integer& innerHeight, const Integer& innerWidth, ConstString boxChars, const Integer& attribute,
         const Integer& style);

// Draws a grid whose rows and columns have the sizes of the two lists, each
// ended by its first negative element (or by the array's end), framed and
// ruled by the sixteen characters of gridChars. style 0 draws it at once;
// any other value opens it in seven steps from the anchor its low byte
// names. A template shorter than sixteen characters, or a grid taller than
// 254 lines, draws nothing; an opening wider than 255 cells draws nothing.
void GRID(ConstIntegerArray rowHeights, ConstIntegerArray columnWidths, ConstString gridChars, const Integer& attribute,
          const Integer& style);

// The screen lines or cells a size list takes, borders and separators
// included: 1 + the sum of (size + 1), in 16 bits; 2 for an empty list.
void GRIDSPAN(ConstIntegerArray sizes, Integer& span);

// --- internal services -------------------------------------------------------

// Detects the display adapter and sets ZSEG and ZWAIT.
void ZAPINI();
// Writes text.size() cells (at most 65535) from the screen position word
// (column in the low byte, row in the high byte) onward, each with the next
// character and the low byte of attributeWord. A run goes on at column 0
// of the next row and is never clipped.
void ZAPWRT(std::uint16_t position, std::uint16_t attributeWord, std::span<const char> text);
// As ZAPWRT, but with bit 7 of the high byte of attributeWord set only the
// characters are written and the attributes on the screen stay.
void ZAPWRT2(std::uint16_t position, std::uint16_t attributeWord, std::span<const char> text);
// Fills the 80 bytes of STR with spaces.
void ZCLRSTRZ();

}  // namespace fieldbox
FIELDBOX_API_END

#endif  // FIELDBOX_SCREEN_HPP
