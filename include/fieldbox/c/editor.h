/* The editor routines for C callers: arguments by pointer, in CALL order. */
#ifndef FIELDBOX_C_EDITOR_H
#define FIELDBOX_C_EDITOR_H

#include "fieldbox/c/common.h"
#include "fieldbox/export.h"

#ifdef __cplusplus
extern "C" {
#endif
FIELDBOX_API_BEGIN

void CNFGSD(int16_t* overwriteCursor, int16_t* insertCursor, int16_t* fillChar, int16_t* tabSpaces,
            fieldbox_string* brackets);
void GETSTRD(fieldbox_string* fieldText, int16_t* contentLength, fieldbox_string* fieldTemplate,
             int16_t* cursorPosition, int16_t* fieldAttribute, int16_t* exitCode);

FIELDBOX_API_END
#ifdef __cplusplus
}
#endif

#endif /* FIELDBOX_C_EDITOR_H */
