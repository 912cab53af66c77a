/* LOCATE, PRINT and CLS for C and any foreign-function caller: the screen
 * statements BASIC had built in (fieldbox/basic.hpp). Rows and columns
 * count from 1; text is a zero-terminated string of code page 437. */
#ifndef FIELDBOX_C_BASIC_H
#define FIELDBOX_C_BASIC_H

#include <stdint.h>

#include "fieldbox/export.h"

#ifdef __cplusplus
extern "C" {
#endif
FIELDBOX_API_BEGIN

/* Places the text cursor, where BOX, GRID and GETSTRD draw. */
void fieldbox_locate(int16_t row, int16_t column);

/* Writes text at row, column in an attribute; the cursor stays. A null
 * text writes nothing. */
void fieldbox_print(int16_t row, int16_t column, const char* text, int16_t attribute);

/* Clears the screen to spaces in an attribute, cursor at row 1, column 1. */
void fieldbox_cls(int16_t attribute);

FIELDBOX_API_END
#ifdef __cplusplus
}
#endif

#endif /* FIELDBOX_C_BASIC_H */
