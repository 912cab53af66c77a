// The speaker effects: the speaker on and off, a sweep from one frequency
// to another, and a gunshot of pseudo-random clicks. They drive the timer's
// channel 2 and the speaker port directly and keep no state; a sweep and a
// gunshot put the speaker port back as they found it.
#ifndef FIELDBOX_SOUND_HPP
#define FIELDBOX_SOUND_HPP

#include "fieldbox/export.h"
#include "fieldbox/types.hpp"

FIELDBOX_API_BEGIN
namespace fieldbox {

// --- BASIC routines --------------------------------------------------------

// Connects the speaker to timer channel 2, which goes on with whatever tone
// it was last given. The timer is not touched.
void SNDON();
// Disconnects the speaker and silences it.
void SNDOFF();
// Sweeps from fromFrequency to toFrequency in steps of 1 Hz, with no pause
// between steps; frequencies are taken as unsigned, and those of 18 Hz and
// below pass silently. Port 61h is left as found.
void GLISSANDO(const Integer& fromFrequency, const Integer& toFrequency);
// Plays `shots` (unsigned; 0 plays nothing) identical bursts of 32 clicks,
// each followed by a pause. Port 61h is left as found.
void GUN(const Integer& shots);

}  // namespace fieldbox
FIELDBOX_API_END

#endif  // FIELDBOX_SOUND_HPP
