/* The screen routines for C callers: arguments by pointer, in CALL order.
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

void BOX(int16_t* innerHeight, int16_t* innerWidth, fieldbox_string* boxChars, int16_t* attribute, int16_t* style);
void GRID(int16_t* rowHeights, int16_t* columnWidths, fieldbox_string* gridChars, int16_t* attribute, int16_t* style);
void GRIDSPAN(int16_t* sizes, int16_t* span);

FIELDBOX_API_END
#ifdef __cplusplus
}
#endif

#endif /* FIELDBOX_C_SCREEN_H */
