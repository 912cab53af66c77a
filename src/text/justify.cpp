// Justification into a field of fixed width. Only the space 0x20 is a
// space here: a tab is text.
//
// The target is blanked before the source is read, so a source that shares
// bytes with its target is read as it stands after the blanking: the same
// variable passed twice comes out all spaces. The copy itself is a memmove,
// so no overlap can smear a byte across the field.
#include <algorithm>
#include <cstring>

#include "fieldbox/text.hpp"

namespace fieldbox {

namespace {

constexpr char kSpace = ' ';

void blank(String targetText) { std::fill(targetText.begin(), targetText.end(), kSpace); }

void copyInto(String targetText, std::size_t at, const char* from, std::size_t count) {
  if (count != 0) std::memmove(targetText.data() + at, from, count);
}

}  // namespace

void SETL(ConstString sourceText, String targetText) {
  blank(targetText);
  const auto first = std::find_if(sourceText.begin(), sourceText.end(), [](char c) { return c != kSpace; });
  if (first == sourceText.end()) return;
  const auto skipped = static_cast<std::size_t>(first - sourceText.begin());
  const std::size_t k = sourceText.size() - skipped;
  copyInto(targetText, 0, sourceText.data() + skipped, std::min(k, targetText.size()));
}

void SETR(ConstString sourceText, String targetText) {
  blank(targetText);
  const auto last = std::find_if(sourceText.rbegin(), sourceText.rend(), [](char c) { return c != kSpace; });
  if (last == sourceText.rend()) return;
  // k runs from the source's first byte, leading spaces kept, to its last
  // character that is not a space.
  const auto k = static_cast<std::size_t>(sourceText.rend() - last);
  if (k <= targetText.size()) {
    copyInto(targetText, targetText.size() - k, sourceText.data(), k);
  } else {
    copyInto(targetText, 0, sourceText.data(), targetText.size());
  }
}

}  // namespace fieldbox
