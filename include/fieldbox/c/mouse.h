/** \file
 * The mouse routines for C callers: arguments by pointer, in CALL order. */
#ifndef FIELDBOX_C_MOUSE_H
#define FIELDBOX_C_MOUSE_H

#include "fieldbox/c/common.h"
#include "fieldbox/export.h"

#ifdef __cplusplus
extern "C" {
#endif
FIELDBOX_API_BEGIN

/** \addtogroup mouse
 * @{ */

/** TVKMOUSE: switches the library's use of the mouse off, or resets the
 * driver. As fieldbox::TVKMOUSE.
 * \param[in,out] mouseStatus  in: -1 off, other values reset; out: -2 after
 *   switching off, else the button count (0: no mouse).
 * \par Errors
 * None: no mouse reads as 0 buttons. */
void TVKMOUSE(int16_t* mouseStatus);
/** MCURSORM: shows or hides the mouse cursor (the driver counts). As
 * fieldbox::MCURSORM.
 * \param[in] showCursor  0 hides, other values show.
 * \par Errors
 * None. */
void MCURSORM(int16_t* showCursor);
/** MLOCATIONM: moves the mouse cursor to a cell, or reports its place. As
 * fieldbox::MLOCATIONM.
 * \param[in,out] row  in, with a negative `*locateMode`: the row from 1; else
 *   out: y (mode 0) or the row from 1 (positive mode).
 * \param[in,out] column  the same for the column, or x.
 * \param[in] locateMode  negative moves, 0 reports driver coordinates,
 *   positive reports the cell.
 * \par Errors
 * None: with no mouse a report gives x and y 0. */
void MLOCATIONM(int16_t* row, int16_t* column, int16_t* locateMode);
/** MCLEARM: the whole screen allowed again, the cursor centred. As
 * fieldbox::MCLEARM.
 * \par Errors
 * None. */
void MCLEARM(void);
/** MBUTTONM: the buttons. As fieldbox::MBUTTONM.
 * \param[out] buttons  bit 0 left, bit 1 right, bit 2 middle.
 * \par Errors
 * None: 0 with no mouse. */
void MBUTTONM(int16_t* buttons);
/** MPRESSRELM: one button's presses or releases since the last ask. As
 * fieldbox::MPRESSRELM.
 * \param[out] row  y, or the row from 1, at the last of them.
 * \param[out] column  x, or the column from 1.
 * \param[out] eventCount  presses or releases since the last ask.
 * \param[in,out] button  in: 0 left, 1 right, 2 middle; out: the button bits
 *   now.
 * \param[in] releases  0 presses, other values releases.
 * \param[in] coordMode  0 driver coordinates, other values cells from 1.
 * \par Errors
 * None: zeros with no mouse. */
void MPRESSRELM(int16_t* row, int16_t* column, int16_t* eventCount, int16_t* button, int16_t* releases,
                int16_t* coordMode);
/** MBOUNDM: restricts the mouse to a rectangle of cells until the next field
 * edit. As fieldbox::MBOUNDM.
 * \param[in] topRow  from 1; 0 leaves the vertical range.
 * \param[in] leftColumn  from 1; 0 leaves the horizontal range.
 * \param[in] rowCount  rows allowed.
 * \param[in] columnCount  columns allowed.
 * \par Errors
 * None: the values go to the driver untested. */
void MBOUNDM(int16_t* topRow, int16_t* leftColumn, int16_t* rowCount, int16_t* columnCount);

/** @} */

FIELDBOX_API_END
#ifdef __cplusplus
}
#endif

#endif /* FIELDBOX_C_MOUSE_H */
