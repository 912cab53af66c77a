// The screen routines as C symbols.
#include <cstddef>

#include "fieldbox/c/screen.h"
#include "fieldbox/screen.hpp"
#include "frame/c_string.hpp"

using namespace fieldbox;

namespace {

// A C caller's size list runs to its terminator, as a BASIC array did:
// the span ends just after the first negative element.
ConstIntegerArray toSizeList(const int16_t* first) {
  if (first == nullptr) return {};
  std::size_t count = 0;
  while (first[count] >= 0) ++count;
  return {first, count + 1};
}

}  // namespace

extern "C" {

void BOX(int16_t* innerHeight, int16_t* innerWidth, fieldbox_string* boxChars, int16_t* attribute, int16_t* style) {
  fieldbox::BOX(*innerHeight, *innerWidth, toConstString(boxChars), *attribute, *style);
}

void GRID(int16_t* rowHeights, int16_t* columnWidths, fieldbox_string* gridChars, int16_t* attribute, int16_t* style) {
  fieldbox::GRID(toSizeList(rowHeights), toSizeList(columnWidths), toConstString(gridChars), *attribute, *style);
}

void GRIDSPAN(int16_t* sizes, int16_t* span) { fieldbox::GRIDSPAN(toSizeList(sizes), *span); }

}  // extern "C"
