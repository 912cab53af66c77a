/* The sound routines for C callers: arguments by pointer, in CALL order. */
#ifndef FIELDBOX_C_SOUND_H
#define FIELDBOX_C_SOUND_H

#include "fieldbox/c/common.h"
#include "fieldbox/export.h"

#ifdef __cplusplus
extern "C" {
#endif
FIELDBOX_API_BEGIN

void SNDON(void);
void SNDOFF(void);
void GLISSANDO(int16_t* fromFrequency, int16_t* toFrequency);
void GUN(int16_t* shots);

FIELDBOX_API_END
#ifdef __cplusplus
}
#endif

#endif /* FIELDBOX_C_SOUND_H */
