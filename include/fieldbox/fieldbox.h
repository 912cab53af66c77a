/* fieldbox for C and any foreign-function caller.
 *
 * Every BASIC routine of the library under its own name, taking each of the
 * caller's variables by pointer in CALL order: integers as int16_t *,
 * strings as fieldbox_string *, arrays as a pointer to their first element
 * to use. The C binding trusts its caller's lengths and counts, as the
 * BASIC host did. The public data are the library's own objects. */
#ifndef FIELDBOX_FIELDBOX_H
#define FIELDBOX_FIELDBOX_H

#include <stdint.h>

#include "fieldbox/c/common.h"
#include "fieldbox/export.h"

#ifdef __cplusplus
extern "C" {
#endif
FIELDBOX_API_BEGIN

extern char CFUNCTIONS[3];
extern uint8_t EFLEN;
extern uint8_t CFCODES[3];
extern char STR[80];
extern uint8_t ACTIVET;
extern uint8_t ZWAIT;
extern uint16_t ZSEG;

/* Puts every table and state value of the library back to its value at
 * load. */
void fieldbox_reload_library(void);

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
