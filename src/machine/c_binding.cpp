// The machine routines as C symbols.
#include "fieldbox/c/machine.h"
#include "fieldbox/machine.hpp"

extern "C" {

void MACHINE(int16_t* modelByte) { fieldbox::MACHINE(*modelByte); }
void READP(int16_t* printer) { fieldbox::READP(*printer); }
void RESETP(int16_t* printer) { fieldbox::RESETP(*printer); }

}  // extern "C"
