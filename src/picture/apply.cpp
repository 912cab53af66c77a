// MERGEPICTURE, STRIPPICTURE and MESHPICTURE: a template's literals put
// into a string, taken out of it, or written over it.
//
// The three always use the general class table, so positions past the
// template's body are "X" input positions and leave the string alone: each
// routine stops looking at the template there. Positions are string
// indexes, not 8-bit counts, so a string longer than 255 characters meets
// the template's positions past 255 and then the default class.
//
// Item by item, each routine reads the template a run of equal positions
// at a time and moves the string's characters through each run with no
// branch on the kind of position; short strings may go all at once instead
// (apply_runs.hpp).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fieldbox/frame.hpp"
#include "fieldbox/picture.hpp"
#include "picture/apply_runs.hpp"
#include "picture/classes.hpp"
#include "picture/count_word.hpp"

namespace fieldbox {

namespace {

using detail::picture::readItem;

// The common start: nothing to do for an empty string or template, and
// otherwise the general table in force.
bool startApplying(String dataText, ConstString fieldTemplate) {
  if (dataText.empty() || fieldTemplate.empty()) return false;
  ACTIVET = 0;
  return true;
}

// Runs are short: a telephone number's are one to four characters. A call
// of memmove or memset for each would cost more than the run, so runs of
// up to 32 bytes are moved through registers, every byte read before any
// is written, which allows the two stretches to overlap either way.
std::uint64_t loadWord(const char* at) {
  std::uint64_t word = 0;
  std::memcpy(&word, at, sizeof word);
  return word;
}

void storeWord(char* at, std::uint64_t word) { std::memcpy(at, &word, sizeof word); }

std::uint32_t loadHalf(const char* at) {
  std::uint32_t half = 0;
  std::memcpy(&half, at, sizeof half);
  return half;
}

void storeHalf(char* at, std::uint32_t half) { std::memcpy(at, &half, sizeof half); }

constexpr std::size_t kWord = 8;
constexpr std::size_t kShortRun = 4 * kWord;

[[gnu::always_inline]] inline void moveRun(char* to, const char* from, std::size_t count) {
  if (count > kShortRun) {
    std::memmove(to, from, count);
  } else if (count > 2 * kWord) {
    const std::uint64_t a = loadWord(from);
    const std::uint64_t b = loadWord(from + kWord);
    const std::uint64_t c = loadWord(from + count - 2 * kWord);
    const std::uint64_t d = loadWord(from + count - kWord);
    storeWord(to, a);
    storeWord(to + kWord, b);
    storeWord(to + count - 2 * kWord, c);
    storeWord(to + count - kWord, d);
  } else if (count >= kWord) {
    const std::uint64_t a = loadWord(from);
    const std::uint64_t b = loadWord(from + count - kWord);
    storeWord(to, a);
    storeWord(to + count - kWord, b);
  } else if (count >= kWord / 2) {
    const std::uint32_t a = loadHalf(from);
    const std::uint32_t b = loadHalf(from + count - kWord / 2);
    storeHalf(to, a);
    storeHalf(to + count - kWord / 2, b);
  } else if (count > 0) {
    const char a = from[0];
    const char b = from[count / 2];
    const char c = from[count - 1];
    to[0] = a;
    to[count / 2] = b;
    to[count - 1] = c;
  }
}

[[gnu::always_inline]] inline void fillRun(char* to, char c, std::size_t count) {
  const std::uint64_t word = 0x0101010101010101u * static_cast<std::uint8_t>(c);
  if (count > kShortRun) {
    std::memset(to, c, count);
  } else if (count >= kWord) {
    storeWord(to, word);
    storeWord(to + count - kWord, word);
    if (count > 2 * kWord) {
      storeWord(to + kWord, word);
      storeWord(to + count - 2 * kWord, word);
    }
  } else if (count >= kWord / 2) {
    storeHalf(to, static_cast<std::uint32_t>(word));
    storeHalf(to + count - kWord / 2, static_cast<std::uint32_t>(word));
  } else if (count > 0) {
    to[0] = c;
    to[count / 2] = c;
    to[count - 1] = c;
  }
}

// Calls visit(first, count, input, character) for each item of the body,
// with its positions held to the first size of the string, until they run
// out; input says whether its character is a class code. Returns the
// number of positions visited.
template <typename Visit>
[[gnu::always_inline]] inline std::size_t forEachItem(ConstString body, std::size_t size, Visit visit) {
  const char* const bytes = body.data();
  const std::size_t end = body.size();
  std::size_t position = 0;
  std::size_t offset = 0;
  while (position < size && offset < end) {
    const auto c = static_cast<std::uint8_t>(bytes[offset]);
    if (c != kRunMark) {
      visit(position, 1, detail::picture::isGeneralClassCode(c), static_cast<char>(c));
      ++position;
      ++offset;
      continue;
    }
    const auto item = readItem(body, offset);
    if (!item) break;
    offset += item->size;
    const std::size_t count = std::min<std::size_t>(item->count, size - position);
    visit(position, count, detail::picture::isGeneralClassCode(item->character), static_cast<char>(item->character));
    position += count;
  }
  return position;
}

}  // namespace

namespace detail::picture {

// The insertions at the literal positions, one after another, leave at each
// literal position its literal and at each input position the next
// character of the string as it came in, until the end of the string cuts
// off the rest. So if the first n positions hold k literals, the first
// n - k characters survive: they are moved up by k in one block, and then
// each position takes its literal, or the next character from the block,
// which always lies at or after it. Past the last literal every character
// is in its place already.
void mergeItems(char* text, std::size_t n, ConstString body) {
  std::size_t literals = 0;
  forEachItem(body, n, [&literals](std::size_t, std::size_t count, bool input, char) {
    if (!input) literals += count;
  });
  if (literals == 0) return;
  moveRun(text + literals, text, n - literals);
  std::size_t next = literals;  // of the characters that came in
  forEachItem(body, n, [text, &next](std::size_t first, std::size_t count, bool input, char literal) {
    for (std::size_t p = first; p < first + count; ++p) {
      // At a literal position the block may be used up: its place is not read.
      const char taken = text[input ? next : p];
      text[p] = input ? taken : literal;
      next += input ? 1 : 0;
    }
  });
}

// Removing a character moves the rest of the string left and leaves the
// last character where it was, so after k removals the last k places all
// hold copies of the last character. Keeping the characters of the input
// positions in order and then filling with that character gives the same
// string in one pass. Every character is copied to the next kept place,
// which moves on only at an input position.
std::size_t stripItems(char* text, std::size_t n, ConstString body) {
  const char last = text[n - 1];
  std::size_t kept = 0;
  const std::size_t seen = forEachItem(body, n, [text, &kept](std::size_t first, std::size_t count, bool input, char) {
    for (std::size_t p = first; p < first + count; ++p) {
      text[kept] = text[p];
      kept += input ? 1 : 0;
    }
  });
  // Past the body every position is an input position: the rest moves left
  // as one block.
  moveRun(text + kept, text + seen, n - seen);
  kept += n - seen;
  fillRun(text + kept, last, n - kept);
  return kept;
}

void meshItems(char* text, std::size_t n, ConstString body) {
  forEachItem(body, n, [text](std::size_t first, std::size_t count, bool input, char literal) {
    if (!input) fillRun(text + first, literal, count);
  });
}

void mergeBody(String dataText, ConstString body, ApplyWay way) {
  switch (way) {
    case ApplyWay::lanes: mergeLanes(dataText.data(), dataText.size(), body); return;
    case ApplyWay::shuffles: mergeShuffles(dataText.data(), dataText.size(), body); return;
    case ApplyWay::items: break;
  }
  mergeItems(dataText.data(), dataText.size(), body);
}

std::size_t stripBody(String dataText, ConstString body, ApplyWay way) {
  switch (way) {
    case ApplyWay::lanes: return stripLanes(dataText.data(), dataText.size(), body);
    case ApplyWay::shuffles: return stripShuffles(dataText.data(), dataText.size(), body);
    case ApplyWay::items: break;
  }
  return stripItems(dataText.data(), dataText.size(), body);
}

void meshBody(String dataText, ConstString body, ApplyWay way) {
  switch (way) {
    case ApplyWay::lanes: meshLanes(dataText.data(), dataText.size(), body); return;
    case ApplyWay::shuffles: meshShuffles(dataText.data(), dataText.size(), body); return;
    case ApplyWay::items: break;
  }
  meshItems(dataText.data(), dataText.size(), body);
}

}  // namespace detail::picture

namespace {

// What the processor allows, asked once, when the library is loaded.
struct Ways {
  bool lanes;
  bool shuffles;
};
const Ways kWays{detail::picture::lanesAvailable(), detail::picture::shufflesAvailable()};

// The shuffles take a field's string in two blocks with no mask, which is
// quicker than the lanes' masked loads and stores; so they go first where
// both could.
inline detail::picture::ApplyWay wayFor(String dataText) {
  using detail::picture::ApplyWay;
  const std::size_t size = dataText.size();
  if (kWays.shuffles && size >= detail::picture::kShortestShuffled && size <= detail::picture::kShuffles) {
    return ApplyWay::shuffles;
  }
  if (kWays.lanes && size <= detail::picture::kLanes) return ApplyWay::lanes;
  return ApplyWay::items;
}

}  // namespace

void MERGEPICTURE(String dataText, ConstString fieldTemplate) {
  if (!startApplying(dataText, fieldTemplate)) return;
  detail::picture::mergeBody(dataText, fieldTemplate.subspan(1), wayFor(dataText));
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
  strippedLength = countWord(detail::picture::stripBody(dataText, fieldTemplate.subspan(1), wayFor(dataText)));
}

void MESHPICTURE(String dataText, ConstString fieldTemplate) {
  if (!startApplying(dataText, fieldTemplate)) return;
  detail::picture::meshBody(dataText, fieldTemplate.subspan(1), wayFor(dataText));
}

}  // namespace fieldbox
