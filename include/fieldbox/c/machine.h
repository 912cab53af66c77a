/** \file
 * The machine routines for C callers: arguments by pointer, in CALL order. */
#ifndef FIELDBOX_C_MACHINE_H
#define FIELDBOX_C_MACHINE_H

#include "fieldbox/c/common.h"
#include "fieldbox/export.h"

#ifdef __cplusplus
extern "C" {
#endif
FIELDBOX_API_BEGIN

/** \addtogroup machine
 * @{ */

/** MACHINE: the BIOS model byte. As fieldbox::MACHINE.
 * \param[out] modelByte  0 to 255 (252 on an AT-class machine).
 * \par Errors
 * None. */
void MACHINE(int16_t* modelByte);
/** READP: a printer's status. As fieldbox::READP.
 * \param[in,out] printer  in: the printer from 1, unchecked; out: its status
 *   byte, 0 to 255.
 * \par Errors
 * None: a number that names no printer gets what the BIOS answers. */
void READP(int16_t* printer);
/** RESETP: initialises a printer port. As fieldbox::RESETP.
 * \param[in,out] printer  in: 1 to 3; out: the status byte after the
 *   initialisation, or -1 for any other number.
 * \par Errors
 * `*printer` -1 for a number outside 1 to 3, and the BIOS is not called. */
void RESETP(int16_t* printer);

/** @} */

FIELDBOX_API_END
#ifdef __cplusplus
}
#endif

#endif /* FIELDBOX_C_MACHINE_H */
