/// \file
/// Strings and numbers: letter case, justification, the date and time as
/// text, numbers spelled out in English words, and sorts of integer and
/// string arrays.
#ifndef FIELDBOX_TEXT_HPP
#define FIELDBOX_TEXT_HPP

#include <cstdint>

#include "fieldbox/export.h"
#include "fieldbox/types.hpp"

FIELDBOX_API_BEGIN
namespace fieldbox {

/// \defgroup text Strings and numbers
/// \brief CASESTR, CASERANGE, SETL, SETR, DATESTR, TIMESTR, SPELLNUMBER,
/// BSORTN, BSORTS and the case services.
///
/// Only the 26 letters of the English alphabet have a case here; bytes from
/// 128 up pass unchanged. Output strings are written from their first byte
/// and never past their length.
/// @{

// --- BASIC routines --------------------------------------------------------

/// Changes the letter case of the whole text: caseMode 0 to small letters,
/// 1 to capitals, 2 swaps; any other mode changes nothing.
///
/// \param[in,out] caseText  the text, converted in place.
/// \param[in] caseMode  0, 1 or 2, taken unsigned (so -1 changes nothing).
/// \par Errors
/// None.
void CASESTR(String caseText, const Integer& caseMode);
/// The same over charCount characters from startPosition (from 1); a stretch
/// that does not lie wholly inside the text changes nothing.
///
/// \param[in,out] caseText  the text, converted in place.
/// \param[in] startPosition  the stretch's first character, from 1.
/// \param[in] charCount  the stretch's length, at least 1.
/// \param[in] caseMode  0, 1 or 2, taken unsigned.
/// \par Errors
/// None. A start or count of 0 or below, another mode, or a stretch that
/// runs past the end (it is not cut short) changes nothing.
void CASERANGE(String caseText, const Integer& startPosition, const Integer& charCount, const Integer& caseMode);

/// Copies the source, without its leading spaces, to the left edge of the
/// target; the rest of the target becomes spaces. A text too long is cut on
/// the right. The target is blanked before the source is read, so the same
/// string passed twice comes out all spaces. Only the space 0x20 counts as
/// a space.
///
/// \param[in] sourceText  the text.
/// \param[in,out] targetText  the field: its length is the width; its whole
///   content is replaced.
/// \par Errors
/// None.
void SETL(ConstString sourceText, String targetText);
/// Copies the source, without its trailing spaces, to the right edge of the
/// target; the rest becomes spaces. Leading spaces stay part of the text. A
/// text longer than the target is cut on the right and fills the target from
/// the left. The target is blanked before the source is read.
///
/// \param[in] sourceText  the text.
/// \param[in,out] targetText  the field: its length is the width; its whole
///   content is replaced.
/// \par Errors
/// None.
void SETR(ConstString sourceText, String targetText);

/// Today's date in words from the first byte of a string of at least 30
/// characters: "Monday, December 31, 1990" (dateForm 0) or "Mon, Dec 31,
/// 1990" (any other dateForm). dateLength gets the number written, or 0.
/// The day and year have no leading zeros; the characters after the date
/// keep their old bytes.
///
/// \param[out] dateText  at least 30 characters.
/// \param[out] dateLength  the characters written, 16 to 29 for a
///   four-digit year; 0 when nothing was written.
/// \param[in] dateForm  0 the long form, any other value the short form.
/// \par Errors
/// dateLength 0 and the string unchanged when it is shorter than 30
/// characters (or the clock gives a date that has no name).
void DATESTR(String dateText, Integer& dateLength, const Integer& dateForm);
/// The time of day, "09:05:07.03", into the first 11 characters of a string
/// of at least 11.
///
/// \param[out] timeText  at least 11 characters; hours, minutes, seconds and
///   hundredths, two digits each.
/// \par Errors
/// None reported: a string shorter than 11 characters is left unchanged.
void TIMESTR(String timeText);

/// number, read unsigned (0 to 65535), in English words: cardinal when the
/// low byte of ordinalForm is 0, ordinal otherwise. Writes whole words while
/// they fit; wordsLength gets the length of the whole text.
///
/// The words use the British "and" and a hyphen: "one hundred and
/// twenty-first". A cardinal that ends in "hundred" or "thousand" is
/// written with a trailing space that wordsLength does not count, room
/// permitting. Compare wordsLength with the string's length to see whether
/// all of it fitted; a text cut short holds the whole pieces that fitted.
///
/// \param[in] number  the number, taken unsigned: -1 is 65535.
/// \param[out] numberWords  the text from its first byte; the bytes after it
///   keep their old values. 80 characters hold any number.
/// \param[out] wordsLength  the length of the whole text, fitted or not: 0
///   to 55 (0 for the ordinal of 0, which has no words).
/// \param[in] ordinalForm  low byte 0 the cardinal ("twenty-one"), any other
///   the ordinal ("twenty-first"); so 256 is cardinal.
/// \par Errors
/// None.
void SPELLNUMBER(const Integer& number, String numberWords, Integer& wordsLength, const Integer& ordinalForm);

/// Sort the first itemCount elements (read unsigned, never past the array)
/// in place: descending when ascending is 0, ascending otherwise. Integers
/// compare as unsigned 16-bit numbers.
///
/// So in ascending order 0 comes first and -1 last, every negative number
/// after every positive one. Equal elements keep their order.
///
/// \param[in] itemCount  the elements to sort, from the first; 0 or 1 sorts
///   nothing.
/// \param[in,out] numbers  the array from its first element to sort.
/// \param[in] ascending  0 sorts largest first, any other value smallest
///   first.
/// \par Errors
/// None.
void BSORTN(const Integer& itemCount, IntegerArray numbers, const Integer& ascending);
/// Sort the first itemCount strings in place. Strings compare over the
/// length of the first element, byte by byte as signed bytes; their texts
/// are exchanged and their descriptors stay where they are. The sort stops
/// at the first element shorter than the first one: it and those after it
/// are left as they are.
///
/// Signed bytes put 128 to 255 before 0 to 127, and capitals before small
/// letters: "Zulu" sorts before "appl". Keep the elements of one length, as
/// a BASIC program does with fixed-length strings.
///
/// \param[in] itemCount  the elements to sort, read unsigned, never past the
///   array; 0 or 1 sorts nothing.
/// \param[in,out] strings  the array from its first element to sort; its
///   texts are overwritten.
/// \param[in] ascending  0 sorts largest first, any other value smallest
///   first.
/// \par Errors
/// None. A first element of length 0 sorts nothing.
void BSORTS(const Integer& itemCount, StringArray strings, const Integer& ascending);

// --- internal services -------------------------------------------------------

/// Converts every byte of a run in place by a case mode.
/// \param run  the bytes to convert.
/// \param caseMode  0 small letters, 1 capitals, 2 swapped.
void CONVERT(std::span<char> run, std::uint8_t caseMode);
/// A small letter as a capital; anything else unchanged.
/// \param character  any byte.
/// \return the capital of a small letter, else the byte itself.
std::uint8_t XUPCASEX(std::uint8_t character);
/// A capital as a small letter; anything else unchanged.
/// \param character  any byte.
/// \return the small letter of a capital, else the byte itself.
std::uint8_t XLOCASEX(std::uint8_t character);

/// @}

}  // namespace fieldbox
FIELDBOX_API_END

#endif  // FIELDBOX_TEXT_HPP
