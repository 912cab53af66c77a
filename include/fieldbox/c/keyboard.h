/* The keyboard routines for C callers: arguments by pointer, in CALL order. */
#ifndef FIELDBOX_C_KEYBOARD_H
#define FIELDBOX_C_KEYBOARD_H

#include "fieldbox/c/common.h"
#include "fieldbox/export.h"

#ifdef __cplusplus
extern "C" {
#endif
FIELDBOX_API_BEGIN

void KEYSTATS(int16_t* displayMode);
void GETKSTATS(int16_t* keyFlags, int16_t* keyIsOn);
void KEYSDATA(fieldbox_string* settingsBuffer, int16_t* loadSettings);
void CNFKEYS(int16_t* row, int16_t* column, fieldbox_string* onText, int16_t* onAttribute, int16_t* offChar,
             int16_t* offAttribute, int16_t* indicator);
void KEYORDER(int16_t* row, int16_t* column, int16_t* firstIndicator, int16_t* secondIndicator, int16_t* thirdIndicator,
              int16_t* fourthIndicator, int16_t* gap);
void JRCLICK(int16_t* clickOn);

FIELDBOX_API_END
#ifdef __cplusplus
}
#endif

#endif /* FIELDBOX_C_KEYBOARD_H */
