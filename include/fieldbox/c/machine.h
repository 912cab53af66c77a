/* The machine routines for C callers: arguments by pointer, in CALL order. */
#ifndef FIELDBOX_C_MACHINE_H
#define FIELDBOX_C_MACHINE_H

#include "fieldbox/c/common.h"
#include "fieldbox/export.h"

#ifdef __cplusplus
extern "C" {
#endif
FIELDBOX_API_BEGIN

void MACHINE(int16_t* modelByte);
void READP(int16_t* printer);
void RESETP(int16_t* printer);

FIELDBOX_API_END
#ifdef __cplusplus
}
#endif

#endif /* FIELDBOX_C_MACHINE_H */
