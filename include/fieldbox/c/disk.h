/* The disk routines for C callers: arguments by pointer, in CALL order. */
#ifndef FIELDBOX_C_DISK_H
#define FIELDBOX_C_DISK_H

#include "fieldbox/c/common.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif /* FIELDBOX_C_DISK_H */
