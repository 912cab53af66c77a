/** \file
 * The screen routines for C callers: arguments by pointer, in CALL order.
 * A size list is a pointer to its first element to use and runs to its
 * first negative element, which the caller must provide. */
#ifndef FIELDBOX_C_SCREEN_H
#define FIELDBOX_C_SCREEN_H

#include "fieldbox/c/common.h"
#include "fieldbox/export.h"

#ifdef __cplusplus
extern "C" {
#endif
FIELDBOX_API_BEGIN

/** \addtogroup screen
 * @{ */

/** BOX: a framed box at the text cursor, at once or opening in five steps.
 * As fieldbox::BOX.
 * \param[in] innerHeight  interior lines, 0 to 253.
 * \param[in] innerWidth  interior cells, 0 to 255.
 * \param[in] boxChars  nine characters: top-left, top, top-right, left,
 *   interior, right, bottom-left, bottom, bottom-right; a shorter template
 *   draws nothing.
 * \param[in] attribute  the attribute, low byte.
 * \param[in] style  0 at once; else the opening, low byte: 1 centre, 2 to
 *   5 a corner (top-right, top-left, bottom-left, bottom-right), 6 to 9 an
 *   edge (top, bottom, left, right).
 * \par Errors
 * None: a template shorter than nine characters draws nothing. */
void BOX(int16_t* innerHeight, int16_t* innerWidth, fieldbox_string* boxChars, int16_t* attribute, int16_t* style);
/** GRID: a ruled grid at the text cursor, at once or opening in seven
 * steps. As fieldbox::GRID.
 * \param[in] rowHeights  the interior lines of each row, ended by a negative
 *   element that must be there (NULL: no rows).
 * \param[in] columnWidths  the interior cells of each column, ended the same
 *   way.
 * \param[in] gridChars  sixteen characters, four groups of left end, run,
 *   junction, right end: top border, cell line, row separator, bottom
 *   border; a shorter template draws nothing.
 * \param[in] attribute  the attribute, low byte.
 * \param[in] style  0 at once; else the anchor, low byte: 1 centre, 2
 *   top-right, 4 bottom-left, 5 bottom-right, others top-left.
 * \par Errors
 * None: a template shorter than sixteen characters, a grid taller than 254
 * lines or an opening wider than 255 cells draws nothing. */
void GRID(int16_t* rowHeights, int16_t* columnWidths, fieldbox_string* gridChars, int16_t* attribute, int16_t* style);
/** GRIDSPAN: the lines or cells a size list takes, borders included. As
 * fieldbox::GRIDSPAN.
 * \param[in] sizes  a size list ended by a negative element.
 * \param[out] span  1 + the sum of (size + 1), in 16 bits; 2 for an empty
 *   list.
 * \par Errors
 * None. */
void GRIDSPAN(int16_t* sizes, int16_t* span);

/** @} */

FIELDBOX_API_END
#ifdef __cplusplus
}
#endif

#endif /* FIELDBOX_C_SCREEN_H */
