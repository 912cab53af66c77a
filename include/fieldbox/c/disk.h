/* The disk routines for C callers: arguments by pointer, in CALL order.
 * A string array is a pointer to the descriptor of its first element to
 * use; the count argument says how many follow. */
#ifndef FIELDBOX_C_DISK_H
#define FIELDBOX_C_DISK_H

#include "fieldbox/c/common.h"
#include "fieldbox/export.h"

#ifdef __cplusplus
extern "C" {
#endif
FIELDBOX_API_BEGIN

void ALLDIRS(fieldbox_string* directories, int16_t* dirCount, fieldbox_string* drive, int16_t* dirStatus);
void ALLFILES(fieldbox_string* fileSpec, int16_t* fileAttributes, fieldbox_string* fileNames, int16_t* fileCount,
              int16_t* fileStatus);
void ALLDRIVES(int16_t* driveCount);

FIELDBOX_API_END
#ifdef __cplusplus
}
#endif

#endif /* FIELDBOX_C_DISK_H */
