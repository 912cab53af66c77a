/** \file
 * fieldbox for C and any foreign-function caller.
 *
 * Every BASIC routine of the library under its own name, taking each of the
 * caller's variables by pointer in CALL order: integers as int16_t *,
 * strings as fieldbox_string *, arrays as a pointer to their first element
 * to use. The C binding trusts its caller's lengths and counts, as the
 * BASIC host did. The public data are the library's own objects.
 *
 * Every int16_t * must point to a variable: none may be NULL. A routine
 * reads and writes through the pointers in CALL order, so one variable
 * passed for two arguments behaves as under BASIC. */
#ifndef FIELDBOX_FIELDBOX_H
#define FIELDBOX_FIELDBOX_H

#include <stdint.h>

#include "fieldbox/c/common.h"
#include "fieldbox/export.h"

#ifdef __cplusplus
extern "C" {
#endif
FIELDBOX_API_BEGIN

/** \addtogroup frame
 * @{ */

/** The option letters of a picture string, "KN#" at load (not a C string:
 * no zero byte). */
extern char CFUNCTIONS[3];
/** How many letters of CFUNCTIONS count: 3 at load. */
extern uint8_t EFLEN;
/** The option bit of each letter of CFUNCTIONS: 0x01, 0x02, 0x04 at load. */
extern uint8_t CFCODES[3];
/** The shared line buffer: the banner at load (80 characters, no zero
 * byte), then whatever the last box, grid, indicator or MAKEPICTURE left. */
extern char STR[80];
/** The class table of the template tests: 0 general, other values numeric. */
extern uint8_t ACTIVET;
/** 1 while the screen writer waits for the retrace, else 0. */
extern uint8_t ZWAIT;
/** The segment of the screen memory written: 0xB000, 0xB800, or 0 before
 * the first drawing. */
extern uint16_t ZSEG;

/** Puts every table and state value of the library back to its value at
 * load: the public data, the field editor's settings, the indicators and
 * the mouse state. */
void fieldbox_reload_library(void);

/** @} */

FIELDBOX_API_END
#ifdef __cplusplus
}
#endif

#include "fieldbox/c/basic.h"
#include "fieldbox/c/disk.h"
#include "fieldbox/c/editor.h"
#include "fieldbox/c/frontend.h"
#include "fieldbox/c/keyboard.h"
#include "fieldbox/c/machine.h"
#include "fieldbox/c/mouse.h"
#include "fieldbox/c/picture.h"
#include "fieldbox/c/screen.h"
#include "fieldbox/c/sound.h"
#include "fieldbox/c/text.h"

#endif /* FIELDBOX_FIELDBOX_H */
