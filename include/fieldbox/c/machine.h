/* The machine routines for C callers: arguments by pointer, in CALL order. */
#ifndef FIELDBOX_C_MACHINE_H
#define FIELDBOX_C_MACHINE_H

#include "fieldbox/c/common.h"

#ifdef __cplusplus
extern "C" {
#endif

void MACHINE(int16_t* modelByte);
void READP(int16_t* printer);
void RESETP(int16_t* printer);

#ifdef __cplusplus
}
#endif

#endif /* FIELDBOX_C_MACHINE_H */
