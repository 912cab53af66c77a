// The sound routines as C symbols.
#include "fieldbox/c/sound.h"
#include "fieldbox/sound.hpp"

extern "C" {

void SNDON(void) { fieldbox::SNDON(); }
void SNDOFF(void) { fieldbox::SNDOFF(); }
void GLISSANDO(int16_t* fromFrequency, int16_t* toFrequency) { fieldbox::GLISSANDO(*fromFrequency, *toFrequency); }
void GUN(int16_t* shots) { fieldbox::GUN(*shots); }

}  // extern "C"
