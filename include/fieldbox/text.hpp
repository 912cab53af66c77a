// Strings and numbers: letter case, justification, the date and time as
// text, numbers spelled out in English words, and sorts of integer and
// string arrays.
#ifndef FIELDBOX_TEXT_HPP
#define FIELDBOX_TEXT_HPP

#include <cstdint>

#include "fieldbox/types.hpp"

namespace fieldbox {

// --- BASIC routines --------------------------------------------------------

// Changes the letter case of the whole text: caseMode 0 to small letters,
// 1 to capitals, 2 swaps; any other mode changes nothing.
void CASESTR(String caseText, const Integer& caseMode);
// The same over charCount characters from startPosition (from 1); a stretch
// that does not lie wholly inside the text changes nothing.
void CASERANGE(String caseText, const Integer& startPosition, const Integer& charCount, const Integer& caseMode);

// --- internal services -------------------------------------------------------

// Converts every byte of a run in place by a case mode of 0, 1 or 2.
void CONVERT(std::span<char> run, std::uint8_t caseMode);
// A small letter as a capital; anything else unchanged.
std::uint8_t XUPCASEX(std::uint8_t character);
// A capital as a small letter; anything else unchanged.
std::uint8_t XLOCASEX(std::uint8_t character);

}  // namespace fieldbox

#endif  // FIELDBOX_TEXT_HPP
