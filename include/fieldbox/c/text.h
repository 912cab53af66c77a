/* The text and number routines for C callers: arguments by pointer, in CALL
 * order. Arrays are passed as their first element to sort. */
#ifndef FIELDBOX_C_TEXT_H
#define FIELDBOX_C_TEXT_H

#include "fieldbox/c/common.h"
#include "fieldbox/export.h"

#ifdef __cplusplus
extern "C" {
#endif
FIELDBOX_API_BEGIN

void CASESTR(fieldbox_string* caseText, int16_t* caseMode);
void CASERANGE(fieldbox_string* caseText, int16_t* startPosition, int16_t* charCount, int16_t* caseMode);
void SETL(fieldbox_string* sourceText, fieldbox_string* targetText);
void SETR(fieldbox_string* sourceText, fieldbox_string* targetText);
void DATESTR(fieldbox_string* dateText, int16_t* dateLength, int16_t* dateForm);
void TIMESTR(fieldbox_string* timeText);
void SPELLNUMBER(int16_t* number, fieldbox_string* numberWords, int16_t* wordsLength, int16_t* ordinalForm);
void BSORTN(int16_t* itemCount, int16_t* numbers, int16_t* ascending);
void BSORTS(int16_t* itemCount, fieldbox_string* strings, int16_t* ascending);

FIELDBOX_API_END
#ifdef __cplusplus
}
#endif

#endif /* FIELDBOX_C_TEXT_H */
