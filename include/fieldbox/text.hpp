// Strings and numbers: letter case, justification, the date and time as
// text, numbers spelled out in English words, and sorts of integer and
// string arrays.
#ifndef FIELDBOX_TEXT_HPP
#define FIELDBOX_TEXT_HPP

#include <cstdint>

#include "fieldbox/export.h"
#include "fieldbox/types.hpp"

FIELDBOX_API_BEGIN
namespace fieldbox {

// --- BASIC routines --------------------------------------------------------

// Changes the letter case of the whole text: caseMode 0 to small letters,
// 1 to capitals, 2 swaps; any other mode changes nothing.
void CASESTR(String caseText, const Integer& caseMode);
// The same over charCount characters from startPosition (from 1); a stretch
// that does not lie wholly inside the text changes nothing.
void CASERANGE(String caseText, const Integer& startPosition, const Integer& charCount, const Integer& caseMode);

// Copy the source, without its leading spaces, to the left edge of the
// target (SETL), or without its trailing spaces to the right edge (SETR);
// the rest of the target becomes spaces. A text too long is cut on the
// right. The target is blanked before the source is read.
void SETL(ConstString sourceText, String targetText);
void SETR(ConstString sourceText, String targetText);

// Today's date in words from the first byte of a string of at least 30
// characters: "Monday, December 31, 1990" (dateForm 0) or "Mon, Dec 31,
// 1990" (any other dateForm). dateLength gets the number written, or 0.
void DATESTR(String dateText, Integer& dateLength, const Integer& dateForm);
// The time of day, "09:05:07.03", into the first 11 characters of a string
// of at least 11.
void TIMESTR(String timeText);

// number, read unsigned (0 to 65535), in English words: cardinal when the
// low byte of ordinalForm is 0, ordinal otherwise. Writes whole words while
// they fit; wordsLength gets the length of the whole text.
void SPELLNUMBER(const Integer& number, String numberWords, Integer& wordsLength, const Integer& ordinalForm);

// Sort the first itemCount elements (read unsigned, never past the array)
// in place: descending when ascending is 0, ascending otherwise. Integers
// compare as unsigned 16-bit numbers. Strings compare over the length of
// the first element, byte by byte as signed bytes; their texts are
// exchanged and their descriptors stay where they are. The sort stops at
// the first element shorter than the first one: it and those after it are
// left as they are.
void BSORTN(const Integer& itemCount, IntegerArray numbers, const Integer& ascending);
void BSORTS(const Integer& itemCount, StringArray strings, const Integer& ascending);

// --- internal services -------------------------------------------------------

// Converts every byte of a run in place by a case mode of 0, 1 or 2.
void CONVERT(std::span<char> run, std::uint8_t caseMode);
// A small letter as a capital; anything else unchanged.
std::uint8_t XUPCASEX(std::uint8_t character);
// A capital as a small letter; anything else unchanged.
std::uint8_t XLOCASEX(std::uint8_t character);

}  // namespace fieldbox
FIELDBOX_API_END

#endif  // FIELDBOX_TEXT_HPP
