// Sorts of integer and string arrays, in place.
#include <algorithm>

#include "fieldbox/text.hpp"
#include "text/sort_core.hpp"

namespace fieldbox {

namespace {

// The count is read unsigned, as the routines always did, and then held to
// the array the caller gave.
std::size_t itemsToSort(const Integer& itemCount, std::size_t available) {
  return std::min<std::size_t>(static_cast<std::uint16_t>(itemCount), available);
}

}  // namespace

void BSORTN(const Integer& itemCount, IntegerArray numbers, const Integer& ascending) {
  // Both read before anything moves: either may be an element of the array.
  const std::size_t count = itemsToSort(itemCount, numbers.size());
  const bool up = ascending != 0;
  detail::sorting::sortIntegers(numbers.data(), count, up);
}

void BSORTS(const Integer& itemCount, StringArray strings, const Integer& ascending) {
  const std::size_t count = itemsToSort(itemCount, strings.size());
  const bool up = ascending != 0;
  detail::sorting::sortStrings(count, up, [strings](std::size_t i) { return strings[i]; });
}

}  // namespace fieldbox
