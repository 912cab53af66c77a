/** \file
 * LOCATE, PRINT and CLS for C and any foreign-function caller: the screen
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

/** Places the text cursor, where BOX, GRID and GETSTRD draw. As
 * fieldbox::basic::locate.
 * \param row  the screen row, from 1.
 * \param column  the screen column, from 1. */
void fieldbox_locate(int16_t row, int16_t column);

/** Writes text at row, column in an attribute; the cursor stays. As
 * fieldbox::basic::print.
 * \param row  the row, from 1.
 * \param column  the column, from 1.
 * \param text  zero-terminated, in code page 437; null writes nothing.
 * \param attribute  the colours, in its low byte. */
void fieldbox_print(int16_t row, int16_t column, const char* text, int16_t attribute);

/** Clears the screen to spaces, cursor at row 1, column 1. As
 * fieldbox::basic::cls.
 * \param attribute  the colours of the blank screen, in its low byte. */
void fieldbox_cls(int16_t attribute);

FIELDBOX_API_END
#ifdef __cplusplus
}
#endif

#endif /** FIELDBOX_C_BASIC_H */
