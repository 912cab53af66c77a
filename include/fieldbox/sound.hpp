/// \file
/// The speaker effects: the speaker on and off, a sweep from one frequency
/// to another, and a gunshot of pseudo-random clicks. They drive the timer's
/// channel 2 and the speaker port directly and keep no state; a sweep and a
/// gunshot put the speaker port back as they found it.
#ifndef FIELDBOX_SOUND_HPP
#define FIELDBOX_SOUND_HPP

#include "fieldbox/export.h"
#include "fieldbox/types.hpp"

FIELDBOX_API_BEGIN
namespace fieldbox {

/// \defgroup sound Speaker effects
/// \brief SNDON, SNDOFF, GLISSANDO and GUN.
///
/// On the emulated PC the port writes become sound through the audio sink
/// attached to its speaker: a sink that plays in real time (the terminal
/// front end's playback) holds the effects to the sound's pace, as on the
/// PC; a WAV file sink records them as fast as they run; with no sink they
/// take no time and make no sound.
/// @{

// --- BASIC routines --------------------------------------------------------

/// Connects the speaker to timer channel 2, which goes on with whatever tone
/// it was last given. The timer is not touched.
void SNDON();
/// Disconnects the speaker and silences it.
void SNDOFF();
/// Sweeps from fromFrequency to toFrequency in steps of 1 Hz, with no pause
/// between steps; frequencies are taken as unsigned, and those of 18 Hz and
/// below pass silently. Port 61h is left as found.
///
/// The sweep plays |toFrequency - fromFrequency| + 1 tones, the direction
/// chosen by comparing the two as signed numbers; equal frequencies play one
/// tone. The timer stays on the last audible tone, so a later SNDON sounds
/// it again.
///
/// \param[in] fromFrequency  the first tone, in Hz.
/// \param[in] toFrequency  the last tone, in Hz. A negative value is a tone
///   of 32768 Hz or more, above hearing.
/// \par Errors
/// None.
void GLISSANDO(const Integer& fromFrequency, const Integer& toFrequency);
/// Plays `shots` (unsigned; 0 plays nothing) identical bursts of 32 clicks,
/// each followed by a pause. Port 61h is left as found.
///
/// A shot lasts about 85 ms at the original machine's pace (27 ms of
/// clicks, 58 ms of silence), so -1, read as 65535 shots, plays for about
/// an hour and a half.
///
/// \param[in] shots  the number of shots, 0 to 65535.
/// \par Errors
/// None.
void GUN(const Integer& shots);

/// @}

}  // namespace fieldbox
FIELDBOX_API_END

#endif  // FIELDBOX_SOUND_HPP
