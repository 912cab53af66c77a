// Counts that the picture routines report in an integer argument.
#ifndef FIELDBOX_SRC_PICTURE_COUNT_WORD_HPP
#define FIELDBOX_SRC_PICTURE_COUNT_WORD_HPP

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "fieldbox/types.hpp"

namespace fieldbox {

// A count as the unsigned 16-bit word that a caller reads back, as the
// field editor takes its lengths: no string of the C binding is longer than
// 65535, so a count of one of them always fits, and a longer one (only the
// C++ API can pass it) stops at 65535 rather than wrapping to a small one.
inline Integer countWord(std::size_t count) {
  const auto word = static_cast<std::uint16_t>(std::min<std::size_t>(count, UINT16_MAX));
  return static_cast<Integer>(word);
}

}  // namespace fieldbox

#endif  // FIELDBOX_SRC_PICTURE_COUNT_WORD_HPP
