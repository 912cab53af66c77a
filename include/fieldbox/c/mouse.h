/* The mouse routines for C callers: arguments by pointer, in CALL order. */
#ifndef FIELDBOX_C_MOUSE_H
#define FIELDBOX_C_MOUSE_H

#include "fieldbox/c/common.h"
#include "fieldbox/export.h"

#ifdef __cplusplus
extern "C" {
#endif
FIELDBOX_API_BEGIN

void TVKMOUSE(int16_t* mouseStatus);
void MCURSORM(int16_t* showCursor);
void MLOCATIONM(int16_t* row, int16_t* column, int16_t* locateMode);
void MCLEARM(void);
void MBUTTONM(int16_t* buttons);
void MPRESSRELM(int16_t* row, int16_t* column, int16_t* eventCount, int16_t* button, int16_t* releases,
                int16_t* coordMode);
void MBOUNDM(int16_t* topRow, int16_t* leftColumn, int16_t* rowCount, int16_t* columnCount);

FIELDBOX_API_END
#ifdef __cplusplus
}
#endif

#endif /* FIELDBOX_C_MOUSE_H */
