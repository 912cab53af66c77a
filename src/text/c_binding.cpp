// The text and number routines as C symbols.
#include "fieldbox/c/text.h"

#include "fieldbox/text.hpp"
#include "frame/c_string.hpp"

using namespace fieldbox;

extern "C" {

void CASESTR(fieldbox_string* caseText, int16_t* caseMode) { fieldbox::CASESTR(toString(caseText), *caseMode); }

void CASERANGE(fieldbox_string* caseText, int16_t* startPosition, int16_t* charCount, int16_t* caseMode) {
  fieldbox::CASERANGE(toString(caseText), *startPosition, *charCount, *caseMode);
}

}  // extern "C"
