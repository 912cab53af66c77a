/* The screen routines for C callers: arguments by pointer, in CALL order. */
#ifndef FIELDBOX_C_SCREEN_H
#define FIELDBOX_C_SCREEN_H

#include "fieldbox/c/common.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif /* FIELDBOX_C_SCREEN_H */
