// The mouse routines as C symbols.
#include "fieldbox/c/mouse.h"
#include "fieldbox/mouse.hpp"

extern "C" {

void TVKMOUSE(int16_t* mouseStatus) { fieldbox::TVKMOUSE(*mouseStatus); }

void MCURSORM(int16_t* showCursor) { fieldbox::MCURSORM(*showCursor); }

// A negative locateMode moves the mouse to row and column; otherwise both are overwritten with its
// position.
void MLOCATIONM(int16_t* row, int16_t* column, int16_t* locateMode) {
  fieldbox::MLOCATIONM(*row, *column, *locateMode);
}

void MCLEARM(void) { fieldbox::MCLEARM(); }

void MBUTTONM(int16_t* buttons) { fieldbox::MBUTTONM(*buttons); }

void MPRESSRELM(int16_t* row, int16_t* column, int16_t* eventCount, int16_t* button, int16_t* releases,
                int16_t* coordMode) {
  fieldbox::MPRESSRELM(*row, *column, *eventCount, *button, *releases, *coordMode);
}

// The last two are counts, not end positions: topRow 5 with rowCount 3 bounds rows 5 to 7. A
// topRow or leftColumn of 0 leaves that direction's range alone.
void MBOUNDM(int16_t* topRow, int16_t* leftColumn, int16_t* rowCount, int16_t* columnCount) {
  fieldbox::MBOUNDM(*topRow, *leftColumn, *rowCount, *columnCount);
}

}  // extern "C"
