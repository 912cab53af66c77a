/* The text and number routines for C callers: arguments by pointer, in CALL
 * order. */
#ifndef FIELDBOX_C_TEXT_H
#define FIELDBOX_C_TEXT_H

#include "fieldbox/c/common.h"

#ifdef __cplusplus
extern "C" {
#endif

void CASESTR(fieldbox_string *caseText, int16_t *caseMode);
void CASERANGE(fieldbox_string *caseText, int16_t *startPosition, int16_t *charCount, int16_t *caseMode);

#ifdef __cplusplus
}
#endif

#endif /* FIELDBOX_C_TEXT_H */
