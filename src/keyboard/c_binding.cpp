// The keyboard routines as C symbols.
#include "fieldbox/c/keyboard.h"
#include "fieldbox/keyboard.hpp"
#include "frame/c_string.hpp"

using namespace fieldbox;

extern "C" {

void KEYSTATS(int16_t* displayMode) { fieldbox::KEYSTATS(*displayMode); }

void GETKSTATS(int16_t* keyFlags, int16_t* keyIsOn) { fieldbox::GETKSTATS(*keyFlags, *keyIsOn); }

// The buffer goes through toString because it is written when loadSettings is 0; any other value
// reads it.
void KEYSDATA(fieldbox_string* settingsBuffer, int16_t* loadSettings) {
  fieldbox::KEYSDATA(toString(settingsBuffer), *loadSettings);
}

void CNFKEYS(int16_t* row, int16_t* column, fieldbox_string* onText, int16_t* onAttribute, int16_t* offChar,
             int16_t* offAttribute, int16_t* indicator) {
  fieldbox::CNFKEYS(*row, *column, toConstString(onText), *onAttribute, *offChar, *offAttribute, *indicator);
}

// The pointers become references to the caller's own variables. Right alignment stores the
// computed start through column, and a variable passed for two arguments stays one variable, so
// later reads see that store.
void KEYORDER(int16_t* row, int16_t* column, int16_t* firstIndicator, int16_t* secondIndicator, int16_t* thirdIndicator,
              int16_t* fourthIndicator, int16_t* gap) {
  fieldbox::KEYORDER(*row, *column, *firstIndicator, *secondIndicator, *thirdIndicator, *fourthIndicator, *gap);
}

void JRCLICK(int16_t* clickOn) { fieldbox::JRCLICK(*clickOn); }

}  // extern "C"
