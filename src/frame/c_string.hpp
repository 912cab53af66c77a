// Turning the C binding's descriptors into the C++ API's spans.
#ifndef FIELDBOX_SRC_FRAME_C_STRING_HPP
#define FIELDBOX_SRC_FRAME_C_STRING_HPP

#include "fieldbox/c/common.h"
#include "fieldbox/types.hpp"

namespace fieldbox {

// A descriptor with no text address reads as a string of length 0.
inline String toString(const fieldbox_string* s) {
  if (s == nullptr || s->text == nullptr) return {};
  return {s->text, s->length};
}

inline ConstString toConstString(const fieldbox_string* s) {
  if (s == nullptr || s->text == nullptr) return {};
  return {s->text, s->length};
}

}  // namespace fieldbox

#endif  // FIELDBOX_SRC_FRAME_C_STRING_HPP
