/** \file
 * The keyboard routines for C callers: arguments by pointer, in CALL order. */
#ifndef FIELDBOX_C_KEYBOARD_H
#define FIELDBOX_C_KEYBOARD_H

#include "fieldbox/c/common.h"
#include "fieldbox/export.h"

#ifdef __cplusplus
extern "C" {
#endif
FIELDBOX_API_BEGIN

/** \addtogroup keyboard
 * @{ */

/** KEYSTATS: the lock-key indicators on or off. As fieldbox::KEYSTATS.
 * \param[in] displayMode  0 on, drawn if the keys changed; -1 off, nothing
 *   drawn or erased; any other value on and drawn now. No error.
 * \par Errors
 * None. */
void KEYSTATS(int16_t* displayMode);
/** GETKSTATS: the keyboard flags and one key's state. As
 * fieldbox::GETKSTATS.
 * \param[in,out] keyFlags  in: key number 1 to 8 in the low byte (1 Insert,
 *   2 Caps, 3 Num, 4 Scroll, 5 Alt, 6 Ctrl, 7 left Shift, 8 right Shift);
 *   out: the flags byte in the low byte, the high byte kept.
 * \param[out] keyIsOn  -1 if that key's bit is set, else 0 (also for any
 *   other key number).
 * \par Errors
 * None: any other key number gives `*keyIsOn` 0. */
void GETKSTATS(int16_t* keyFlags, int16_t* keyIsOn);
/** KEYSDATA: saves the 87-byte indicator block into a string, or loads it.
 * As fieldbox::KEYSDATA.
 * \param[in,out] settingsBuffer  at least 87 characters, or nothing is
 *   copied.
 * \param[in] loadSettings  0 saves into the string, other values load from
 *   it.
 * \par Errors
 * None: a string shorter than 87 characters copies nothing. */
void KEYSDATA(fieldbox_string* settingsBuffer, int16_t* loadSettings);
/** CNFKEYS: one indicator's place, text, attributes and fill; enables it.
 * Draws nothing. As fieldbox::CNFKEYS.
 * \param[in] row  from 1, low byte; 255 (-1) disables the indicator instead.
 * \param[in] column  from 1, low byte.
 * \param[in] onText  shown while on, at most 15 characters used; empty
 *   changes nothing.
 * \param[in] onAttribute  attribute of the text, low byte.
 * \param[in] offChar  fill while off, low byte.
 * \param[in] offAttribute  attribute of the fill, low byte.
 * \param[in] indicator  1 Insert, 2 Caps Lock, 3 Num Lock, 4 Scroll Lock;
 *   other values change nothing.
 * \par Errors
 * None: another indicator number, or an empty text (unless the row
 * disables), changes nothing. */
void CNFKEYS(int16_t* row, int16_t* column, fieldbox_string* onText, int16_t* onAttribute, int16_t* offChar,
             int16_t* offAttribute, int16_t* indicator);
/** KEYORDER: lays the listed indicators out in a row. Draws nothing. As
 * fieldbox::KEYORDER.
 * \param[in] row  from 1, low byte.
 * \param[in,out] column  in: the start from 1, low byte, or 0 or 129 to 255
 *   to end in the 80th column; out: after that right alignment, the start
 *   from 0.
 * \param[in] firstIndicator  1 to 4, placed first; 0 or above 4 ends the
 *   list.
 * \param[in] secondIndicator  the next.
 * \param[in] thirdIndicator  the next.
 * \param[in] fourthIndicator  the last.
 * \param[in] gap  blank columns between neighbours, low byte.
 * \par Errors
 * None: in a right alignment a number above 4 moves nothing and leaves
 * `*column`. */
void KEYORDER(int16_t* row, int16_t* column, int16_t* firstIndicator, int16_t* secondIndicator, int16_t* thirdIndicator,
              int16_t* fourthIndicator, int16_t* gap);
/** JRCLICK: the keyboard click. As fieldbox::JRCLICK.
 * \param[in] clickOn  on when the low byte is not 0.
 * \par Errors
 * None. */
void JRCLICK(int16_t* clickOn);

/** @} */

FIELDBOX_API_END
#ifdef __cplusplus
}
#endif

#endif /* FIELDBOX_C_KEYBOARD_H */
