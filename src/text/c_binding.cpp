// The text and number routines as C symbols.
#include "fieldbox/c/text.h"
#include "fieldbox/text.hpp"
#include "frame/c_string.hpp"
#include "text/sort_core.hpp"

using namespace fieldbox;

extern "C" {

// The qualified call reaches the C++ routine rather than this C symbol of the same name. The same
// pattern holds for the wrappers below.
void CASESTR(fieldbox_string* caseText, int16_t* caseMode) { fieldbox::CASESTR(toString(caseText), *caseMode); }

void CASERANGE(fieldbox_string* caseText, int16_t* startPosition, int16_t* charCount, int16_t* caseMode) {
  fieldbox::CASERANGE(toString(caseText), *startPosition, *charCount, *caseMode);
}

void SETL(fieldbox_string* sourceText, fieldbox_string* targetText) {
  fieldbox::SETL(toConstString(sourceText), toString(targetText));
}

void SETR(fieldbox_string* sourceText, fieldbox_string* targetText) {
  fieldbox::SETR(toConstString(sourceText), toString(targetText));
}

// The length is passed on by reference, so DATESTR writes it straight into the caller's variable,
// including the 0 that reports that no text was written.
void DATESTR(fieldbox_string* dateText, int16_t* dateLength, int16_t* dateForm) {
  fieldbox::DATESTR(toString(dateText), *dateLength, *dateForm);
}

void TIMESTR(fieldbox_string* timeText) { fieldbox::TIMESTR(toString(timeText)); }

void SPELLNUMBER(int16_t* number, fieldbox_string* numberWords, int16_t* wordsLength, int16_t* ordinalForm) {
  fieldbox::SPELLNUMBER(*number, toString(numberWords), *wordsLength, *ordinalForm);
}

// The count, read unsigned, is the caller's word for the array's size.
void BSORTN(int16_t* itemCount, int16_t* numbers, int16_t* ascending) {
  // A caller's 40000 arrives in 16 bits as -25536, and the cast restores 40000.
  const auto count = static_cast<std::uint16_t>(*itemCount);
  if (numbers == nullptr) return;
  fieldbox::BSORTN(*itemCount, IntegerArray(numbers, count), *ascending);
}

// Sorted over the descriptors as they lie: nothing is copied or allocated.
void BSORTS(int16_t* itemCount, fieldbox_string* strings, int16_t* ascending) {
  const auto count = static_cast<std::uint16_t>(*itemCount);
  // Any nonzero value, negative ones included, selects ascending order.
  const bool up = *ascending != 0;
  if (strings == nullptr) return;
  // The sort receives an accessor instead of an array: each call turns the descriptor at index i
  // into a string view at that moment.
  detail::sorting::sortStrings(count, up, [strings](std::size_t i) { return toString(&strings[i]); });
}

}  // extern "C"
