/** \file
 * The editor routines for C callers: arguments by pointer, in CALL order. */
#ifndef FIELDBOX_C_EDITOR_H
#define FIELDBOX_C_EDITOR_H

#include "fieldbox/c/common.h"
#include "fieldbox/export.h"

#ifdef __cplusplus
extern "C" {
#endif
FIELDBOX_API_BEGIN

/** \addtogroup editor
 * @{ */

/** CNFGSD: changes the field editor's settings and reports those in force.
 * As fieldbox::CNFGSD.
 * \param[in,out] overwriteCursor  in: 0 keeps, other values set the
 *   overwrite-state cursor shape (first scan line high, last low); out: the
 *   shape in force (0x000D at load).
 * \param[in,out] insertCursor  the same for the insert state (0x0B0D).
 * \param[in,out] fillChar  in: 0 keeps, other values set the fill
 *   character to the low byte; out: the fill character in the low byte,
 *   the high byte as passed ("_" at load).
 * \param[in,out] tabSpaces  in: 0 to 10 sets the Tab width, other values
 *   keep it; out: the width in force (1 at load).
 * \param[in] brackets  two characters set both brackets, one sets both to
 *   it, empty keeps them ("[" and "]" at load). No error is reported.
 * \par Errors
 * None: a value outside its range keeps the setting. */
void CNFGSD(int16_t* overwriteCursor, int16_t* insertCursor, int16_t* fillChar, int16_t* tabSpaces,
            fieldbox_string* brackets);
/** GETSTRD: edits a field in place at the text cursor until Enter, Esc, or a
 * key or click asked for. As fieldbox::GETSTRD; the field comes back with
 * the fill character from `*contentLength` on: keep its first `*contentLength`
 * characters.
 * \param[in,out] fieldText  the field, at least 1 character; its literal
 *   positions are overwritten with the template's literals at the start.
 * \param[in,out] contentLength  in: characters of content, taken unsigned,
 *   at most the length; out: at the end (the length, in a field with
 *   literals or a numeric one).
 * \param[in] fieldTemplate  from MAKEPICTURE, cut at its compiled length;
 *   empty: any character from space to "~".
 * \param[in,out] cursorPosition  in: where the cursor starts, from 1 (0 or
 *   past the content: the end); out: where it ended, from 1.
 * \param[in,out] fieldAttribute  in: the attribute in the low byte; out: 27
 *   after Esc, the scan code after exit -2, the row from 1 after a click,
 *   the error number after -3; unchanged after Enter.
 * \param[in,out] exitCode  in: flags 0x01 return on an unhandled extended
 *   key, 0x02 draw brackets, 0x04 only draw, 0x08 return on a click off the
 *   field; out: 0 Enter, -1 Esc, -2 extended key, -3 error, or the clicked
 *   column from 1.
 * \par Errors
 * `*exitCode` -3 with `*fieldAttribute` 1 (not a text mode), 3 (a "#" template)
 * or 2 (an empty field); nothing else changes. */
void GETSTRD(fieldbox_string* fieldText, int16_t* contentLength, fieldbox_string* fieldTemplate,
             int16_t* cursorPosition, int16_t* fieldAttribute, int16_t* exitCode);

/** @} */

FIELDBOX_API_END
#ifdef __cplusplus
}
#endif

#endif /* FIELDBOX_C_EDITOR_H */
