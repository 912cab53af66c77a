// MERGEPICTURE, STRIPPICTURE and MESHPICTURE: a template's literals put
// into a string, taken out of it, or written over it.
//
// The three always use the general class table, so positions past the
// template's body are "X" input positions and leave the string alone: each
// routine stops looking at the template there. Positions are string
// indexes, not 8-bit counts, so a string longer than 255 characters meets
// the template's positions past 255 and then the default class.
#include <algorithm>
#include <cstddef>

#include "fieldbox/frame.hpp"
#include "fieldbox/picture.hpp"
#include "picture/count_word.hpp"

namespace fieldbox {

namespace {

// The common start: nothing to do for an empty string or template, and
// otherwise the general table in force.
bool startApplying(String dataText, ConstString fieldTemplate) {
  if (dataText.empty() || fieldTemplate.empty()) return false;
  ACTIVET = 0;
  return true;
}

}  // namespace

void MERGEPICTURE(String dataText, ConstString fieldTemplate) {
  if (!startApplying(dataText, fieldTemplate)) return;
  TemplateWalker walker(templateBody(fieldTemplate));
  for (std::size_t p = 0; p < dataText.size() && !walker.atEnd(); ++p) {
    const std::uint8_t templateChar = walker.next();
    if (CHKTEMP(templateChar)) continue;
    // The insertion: the character at p and those after it move right by
    // one, and the last one falls off the end.
    std::copy_backward(dataText.begin() + static_cast<std::ptrdiff_t>(p), dataText.end() - 1, dataText.end());
    dataText[p] = static_cast<char>(templateChar);
  }
}

void STRIPPICTURE(String dataText, ConstString fieldTemplate, Integer& strippedLength) {
  if (dataText.empty()) {
    strippedLength = 0;
    return;
  }
  if (!startApplying(dataText, fieldTemplate)) {
    strippedLength = countWord(dataText.size());
    return;
  }
  // Removing a character moves the rest of the string left and leaves the
  // last character where it was, so after k removals the last k places all
  // hold copies of the last character. Keeping the characters of the input
  // positions in order and then filling with that character gives the same
  // string in one pass.
  const char last = dataText.back();
  TemplateWalker walker(templateBody(fieldTemplate));
  std::size_t kept = 0;
  std::size_t i = 0;
  for (; i < dataText.size() && !walker.atEnd(); ++i) {
    if (CHKTEMP(walker.next())) dataText[kept++] = dataText[i];
  }
  // Past the body every position is an input position: the rest moves left
  // as one block, or stays where it is when nothing was removed.
  if (kept < i) {
    const auto end = std::copy(dataText.begin() + static_cast<std::ptrdiff_t>(i), dataText.end(),
                               dataText.begin() + static_cast<std::ptrdiff_t>(kept));
    kept = static_cast<std::size_t>(end - dataText.begin());
  } else {
    kept = dataText.size();
  }
  std::fill(dataText.begin() + static_cast<std::ptrdiff_t>(kept), dataText.end(), last);
  strippedLength = countWord(kept);
}

void MESHPICTURE(String dataText, ConstString fieldTemplate) {
  if (!startApplying(dataText, fieldTemplate)) return;
  TemplateWalker walker(templateBody(fieldTemplate));
  for (std::size_t p = 0; p < dataText.size() && !walker.atEnd(); ++p) {
    const std::uint8_t templateChar = walker.next();
    if (!CHKTEMP(templateChar)) dataText[p] = static_cast<char>(templateChar);
  }
}

}  // namespace fieldbox
