/** \file
 * The sound routines for C callers: arguments by pointer, in CALL order. */
#ifndef FIELDBOX_C_SOUND_H
#define FIELDBOX_C_SOUND_H

#include "fieldbox/c/common.h"
#include "fieldbox/export.h"

#ifdef __cplusplus
extern "C" {
#endif
FIELDBOX_API_BEGIN

/** \addtogroup sound
 * @{ */

/** SNDON: the speaker on, sounding timer channel 2's last tone. As
 * fieldbox::SNDON.
 * \par Errors
 * None. */
void SNDON(void);
/** SNDOFF: the speaker off. As fieldbox::SNDOFF.
 * \par Errors
 * None. */
void SNDOFF(void);
/** GLISSANDO: a sweep in steps of 1 Hz. As fieldbox::GLISSANDO.
 * \param[in] fromFrequency  the first tone in Hz, taken unsigned; 18 and
 *   below are silent.
 * \param[in] toFrequency  the last tone in Hz.
 * \par Errors
 * None. */
void GLISSANDO(int16_t* fromFrequency, int16_t* toFrequency);
/** GUN: gunshots of 32 clicks, about 85 ms each. As fieldbox::GUN.
 * \param[in] shots  the number, taken unsigned (so -1 is 65535); 0 plays
 *   nothing.
 * \par Errors
 * None. */
void GUN(int16_t* shots);

/** @} */

FIELDBOX_API_END
#ifdef __cplusplus
}
#endif

#endif /* FIELDBOX_C_SOUND_H */
