/** \file
 * The text and number routines for C callers: arguments by pointer, in CALL
 * order. Arrays are passed as their first element to sort. */
#ifndef FIELDBOX_C_TEXT_H
#define FIELDBOX_C_TEXT_H

#include "fieldbox/c/common.h"
#include "fieldbox/export.h"

#ifdef __cplusplus
extern "C" {
#endif
FIELDBOX_API_BEGIN

/** \addtogroup text
 * @{ */

/** CASESTR: the letter case of a whole string. As fieldbox::CASESTR.
 * \param[in,out] caseText  converted in place.
 * \param[in] caseMode  0 small, 1 capitals, 2 swap; other values change
 *   nothing.
 * \par Errors
 * None. */
void CASESTR(fieldbox_string* caseText, int16_t* caseMode);
/** CASERANGE: the letter case of a stretch. As fieldbox::CASERANGE.
 * \param[in,out] caseText  converted in place.
 * \param[in] startPosition  the first character, from 1.
 * \param[in] charCount  characters; a stretch not wholly inside changes
 *   nothing.
 * \param[in] caseMode  0, 1 or 2.
 * \par Errors
 * None: a stretch not wholly inside the text, or another mode, changes
 * nothing. */
void CASERANGE(fieldbox_string* caseText, int16_t* startPosition, int16_t* charCount, int16_t* caseMode);
/** SETL: left-justifies a text into a field of spaces. As fieldbox::SETL.
 * \param[in] sourceText  the text; its leading spaces are dropped.
 * \param[in,out] targetText  the field, wholly replaced.
 * \par Errors
 * None. */
void SETL(fieldbox_string* sourceText, fieldbox_string* targetText);
/** SETR: right-justifies a text into a field of spaces. As fieldbox::SETR.
 * \param[in] sourceText  the text; its trailing spaces are dropped.
 * \param[in,out] targetText  the field, wholly replaced.
 * \par Errors
 * None. */
void SETR(fieldbox_string* sourceText, fieldbox_string* targetText);
/** DATESTR: today's date in words. As fieldbox::DATESTR.
 * \param[out] dateText  at least 30 characters, or nothing is written.
 * \param[out] dateLength  the characters written, or 0.
 * \param[in] dateForm  0 "Monday, December 31, 1990", other values "Mon,
 *   Dec 31, 1990".
 * \par Errors
 * `*dateLength` 0, and the string unchanged, when it is shorter than 30
 * characters. */
void DATESTR(fieldbox_string* dateText, int16_t* dateLength, int16_t* dateForm);
/** TIMESTR: the time of day as "09:05:07.03". As fieldbox::TIMESTR.
 * \param[out] timeText  at least 11 characters, or nothing is written.
 * \par Errors
 * None reported: a string shorter than 11 characters is left unchanged. */
void TIMESTR(fieldbox_string* timeText);
/** SPELLNUMBER: a number in English words. As fieldbox::SPELLNUMBER.
 * \param[in] number  taken unsigned, 0 to 65535.
 * \param[out] numberWords  the words from the first byte, whole pieces that
 *   fit; no zero byte is added.
 * \param[out] wordsLength  the whole text's length, fitted or not.
 * \param[in] ordinalForm  low byte 0 cardinal, other values ordinal.
 * \par Errors
 * None: a `*wordsLength` above the string's length says the text was cut. */
void SPELLNUMBER(int16_t* number, fieldbox_string* numberWords, int16_t* wordsLength, int16_t* ordinalForm);
/** BSORTN: sorts integers in place, compared unsigned. As fieldbox::BSORTN.
 * \param[in] itemCount  the elements, taken unsigned and trusted.
 * \param[in,out] numbers  the first of them (NULL sorts nothing).
 * \param[in] ascending  0 largest first, other values smallest first.
 * \par Errors
 * None. */
void BSORTN(int16_t* itemCount, int16_t* numbers, int16_t* ascending);
/** BSORTS: sorts strings of one length in place, compared as signed bytes
 * over the first element's length. As fieldbox::BSORTS.
 * \param[in] itemCount  the elements, taken unsigned and trusted.
 * \param[in,out] strings  the descriptor of the first of them (NULL sorts
 *   nothing); the texts are exchanged, the descriptors stay.
 * \param[in] ascending  0 largest first, other values smallest first.
 * \par Errors
 * None: a first element of length 0 sorts nothing. */
void BSORTS(int16_t* itemCount, fieldbox_string* strings, int16_t* ascending);

/** @} */

FIELDBOX_API_END
#ifdef __cplusplus
}
#endif

#endif /* FIELDBOX_C_TEXT_H */
