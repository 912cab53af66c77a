/** \file
 * LOCATE, PRINT, CLS and INKEY$ for C and any foreign-function caller: the
 * screen and keyboard statements BASIC had built in (fieldbox/basic.hpp).
 * Rows and columns count from 1; text is code page 437. */
#ifndef FIELDBOX_C_BASIC_H
#define FIELDBOX_C_BASIC_H

#include <stddef.h>

#include "fieldbox/export.h"

#ifdef __cplusplus
extern "C" {
#endif
FIELDBOX_API_BEGIN

/** Places the text cursor, where BOX, GRID and GETSTRD draw. As
 * fieldbox::basic::locate.
 * \param row  the screen row, from 1.
 * \param column  the screen column, from 1. */
void fieldbox_locate(int row, int column);

/** Writes text at row, column in an attribute; the cursor stays. As
 * fieldbox::basic::print.
 * \param row  the row, from 1.
 * \param column  the column, from 1.
 * \param text  zero-terminated, in code page 437; null writes nothing.
 * \param attribute  the colours, in its low byte. */
void fieldbox_print(int row, int column, const char* text, int attribute);

/** As fieldbox_print, for a text of a given length that need not end in a
 * zero byte, as the routines leave a string.
 * \param row  the row, from 1.
 * \param column  the column, from 1.
 * \param text  the characters; null writes nothing.
 * \param length  how many to write.
 * \param attribute  the colours, in its low byte. */
void fieldbox_print_n(int row, int column, const char* text, size_t length, int attribute);

/** Clears the screen to spaces, cursor at row 1, column 1. As
 * fieldbox::basic::cls.
 * \param attribute  the colours of the blank screen, in its low byte. */
void fieldbox_cls(int attribute);

/** INKEY$: the key waiting in the BIOS buffer, taken from it; never waits.
 * As fieldbox::basic::inkey.
 * \return -1 when no key waits, else the scan code times 256 plus the
 *   character (0 for an extended key). */
int fieldbox_inkey(void);

/** Waits for a key and takes it. As fieldbox::basic::waitKey.
 * \return the scan code times 256 plus the character. */
int fieldbox_wait_key(void);

FIELDBOX_API_END
#ifdef __cplusplus
}
#endif

#endif /** FIELDBOX_C_BASIC_H */
