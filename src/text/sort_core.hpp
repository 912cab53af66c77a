// The in-place sorts behind BSORTN and BSORTS.
//
// The routines promise the order their bubble sort gives: a stable sort.
// Stability cannot be seen here, because elements that compare equal are
// equal in everything the sort moves (a 16-bit value, or the first L bytes
// of a text, which are all that is exchanged). So any sort into the same
// order gives the same bytes, and these sort by the digits of their keys,
// a byte at a time from the most significant (an American flag sort: each
// pass counts the elements of every byte value and then moves each element
// into the stretch of its value). That takes a few passes over the array
// instead of a comparison sort's log2 n.
//
// Before any of that, one pass of comparisons finds an array that is in
// order already (a program sorts again after a few changes), or in the
// reverse order, and leaves or reverses it.
//
// The routines allocate nothing. Each sort works in the caller's array
// with a few kilobytes of the stack: counters, an 8 KiB buffer that
// integer arrays of up to 4,096 elements and longer arrays' stretches pass
// through, the plan of a string stretch (8 KiB), and one element held
// aside; about 18 KiB at the deepest. Strings go at most eight bytes deep
// by digits and on from there by comparisons, with
// an introsort (quicksort with a median of three, heapsort when the
// partitions go bad, insertion sort for short runs), whose call depth is
// about 2 log2 n.
#ifndef FIELDBOX_SRC_TEXT_SORT_CORE_HPP
#define FIELDBOX_SRC_TEXT_SORT_CORE_HPP

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace fieldbox::detail::sorting {

// --- the comparison sort -------------------------------------------------------
//
// It reaches elements by position through two callables: before(i, j) says
// element i belongs ahead of element j, exchange(i, j) swaps their
// contents. It needs no memory beyond its own few locals.

// Runs this short are left to the final insertion sort.
inline constexpr std::size_t kInsertionRun = 16;

// Partition levels allowed before a range goes to heapsort.
inline std::size_t depthLimit(std::size_t count) {
  return count < 2 ? 0 : 2 * static_cast<std::size_t>(std::bit_width(count) - 1);
}

template <typename Before, typename Exchange>
void insertionSort(std::size_t lo, std::size_t hi, Before& before, Exchange& exchange) {
  for (std::size_t i = lo + 1; i < hi; ++i) {
    for (std::size_t j = i; j > lo && before(j, j - 1); --j) exchange(j, j - 1);
  }
}

// Sift element root of the heap over [base, base + count) down; the heap's
// top is the element that belongs last.
template <typename Before, typename Exchange>
void siftDown(std::size_t base, std::size_t root, std::size_t count, Before& before, Exchange& exchange) {
  while (true) {
    std::size_t child = 2 * root + 1;
    if (child >= count) return;
    if (child + 1 < count && before(base + child, base + child + 1)) ++child;
    if (!before(base + root, base + child)) return;
    exchange(base + root, base + child);
    root = child;
  }
}

template <typename Before, typename Exchange>
void heapSort(std::size_t lo, std::size_t hi, Before& before, Exchange& exchange) {
  const std::size_t count = hi - lo;
  for (std::size_t i = count / 2; i-- > 0;) siftDown(lo, i, count, before, exchange);
  for (std::size_t end = count; end > 1;) {
    --end;
    exchange(lo, lo + end);
    siftDown(lo, 0, end, before, exchange);
  }
}

// Puts the median of a, b and c at lo. a, b and c differ from lo.
template <typename Before, typename Exchange>
void medianToFront(std::size_t lo, std::size_t a, std::size_t b, std::size_t c, Before& before, Exchange& exchange) {
  if (before(a, b)) {
    if (before(b, c)) {
      exchange(lo, b);
    } else if (before(a, c)) {
      exchange(lo, c);
    } else {
      exchange(lo, a);
    }
  } else if (before(a, c)) {
    exchange(lo, a);
  } else if (before(b, c)) {
    exchange(lo, c);
  } else {
    exchange(lo, b);
  }
}

// Partitions [lo, hi), more than kInsertionRun elements, around the median
// of three, which stays at lo. Returns cut, lo < cut <= hi: nothing in
// [lo, cut) belongs after anything in [cut, hi). With texts of their own,
// the other two candidates stop the first pass each way and every exchange
// leaves a stop for the next, so cut < hi. But a caller's descriptors may
// share or overlap their texts: then an exchange changes other elements
// too, the pivot among them, and no stop is certain. The downward scan
// still stops at the pivot, which is never before itself; the upward one
// is held to the range, and a cut of hi only costs a level of depth.
template <typename Before, typename Exchange>
std::size_t partition(std::size_t lo, std::size_t hi, Before& before, Exchange& exchange) {
  medianToFront(lo, lo + 1, lo + (hi - lo) / 2, hi - 1, before, exchange);
  std::size_t first = lo + 1;
  std::size_t last = hi;
  while (true) {
    while (first < hi && before(first, lo)) ++first;
    --last;
    while (before(lo, last)) --last;
    if (first >= last) return first;
    exchange(first, last);
    ++first;
  }
}

template <typename Before, typename Exchange>
void introsortLoop(std::size_t lo, std::size_t hi, std::size_t depth, Before& before, Exchange& exchange) {
  while (hi - lo > kInsertionRun) {
    if (depth == 0) {
      heapSort(lo, hi, before, exchange);
      return;
    }
    --depth;
    const std::size_t cut = partition(lo, hi, before, exchange);
    introsortLoop(cut, hi, depth, before, exchange);
    hi = cut;
  }
}

// Sorts elements [lo, hi). depth is the number of partition levels before
// heapsort takes over (tests lower it to reach every path).
template <typename Before, typename Exchange>
void sortInPlace(std::size_t lo, std::size_t hi, Before before, Exchange exchange, std::size_t depth) {
  if (hi - lo < 2) return;
  introsortLoop(lo, hi, depth, before, exchange);
  insertionSort(lo, hi, before, exchange);
}

template <typename Before, typename Exchange>
void sortInPlace(std::size_t count, Before before, Exchange exchange, std::size_t depth) {
  sortInPlace(0, count, before, exchange, depth);
}

template <typename Before, typename Exchange>
void sortInPlace(std::size_t count, Before before, Exchange exchange) {
  sortInPlace(0, count, before, exchange, depthLimit(count));
}

// --- the byte sort ---------------------------------------------------------------

// The byte sort's counters: one for each value of a byte.
inline constexpr std::size_t kByteValues = 256;
using Counters = std::array<std::uint32_t, kByteValues>;

// The stretches of a pass, one for each byte value from low to high, and
// the next free place of each.
struct Stretches {
  Counters next;
  Counters ends;
  std::size_t low;
  std::size_t high;
};

// Turns the counts in ends[low..high] into stretches from lo on.
inline void layOut(Stretches& s, std::size_t lo) {
  auto start = static_cast<std::uint32_t>(lo);
  for (std::size_t b = s.low; b <= s.high; ++b) {
    s.next[b] = start;
    start += s.ends[b];
    s.ends[b] = start;
  }
}

// Moves every element into the stretch of its digit by exchanges. Each
// round takes every element that is not yet known to be in its place and
// puts it in the next free place of its stretch, taking in exchange the
// element there, which waits for the next round. The elements of a round
// do not wait on one another, as they would if each displaced element were
// placed before the next. When one stretch alone still has elements out of
// place, they are all its own.
//
// An element whose stretch is full already (which happens only when texts
// overlap, so that an exchange changes other elements too) stays where it
// is, and a round that moves nothing ends the pass.
template <typename Digit, typename Exchange>
void distribute(Stretches& s, Digit digit, Exchange exchange) {
  std::array<std::uint8_t, kByteValues> open;
  std::size_t openCount = 0;
  for (std::size_t b = s.low; b <= s.high; ++b) {
    if (s.next[b] < s.ends[b]) open[openCount++] = static_cast<std::uint8_t>(b);
  }
  while (openCount > 1) {
    bool moved = false;
    for (std::size_t k = 0; k < openCount; ++k) {
      const std::size_t b = open[k];
      const std::size_t end = s.ends[b];
      auto place = [&s, &exchange, &moved](std::size_t i, std::size_t home) {
        if (s.next[home] >= s.ends[home]) return;
        exchange(i, s.next[home]);
        ++s.next[home];
        moved = true;
      };
      // Four digits are read before any of the four moves: an element
      // goes to a place outside this stretch, or to the next free place of
      // its own, which lies before it, so no move changes the next three.
      std::size_t i = s.next[b];
      for (; i + 4 <= end; i += 4) {
        const std::size_t home0 = digit(i);
        const std::size_t home1 = digit(i + 1);
        const std::size_t home2 = digit(i + 2);
        const std::size_t home3 = digit(i + 3);
        place(i, home0);
        place(i + 1, home1);
        place(i + 2, home2);
        place(i + 3, home3);
      }
      for (; i < end; ++i) place(i, digit(i));
    }
    if (!moved) return;
    std::size_t still = 0;
    for (std::size_t k = 0; k < openCount; ++k) {
      if (s.next[open[k]] < s.ends[open[k]]) open[still++] = open[k];
    }
    openCount = still;
  }
}

// --- integers --------------------------------------------------------------------

// Where the integer sort changes method (tests move the bounds to reach
// every path):
// - up to insertionMaximum elements, an insertion sort;
// - up to stageMaximum elements (at most kStageElements), two counting
//   passes, low byte then high byte, through a buffer on the stack;
// - beyond, the elements are moved into the stretches of their high byte
//   in place, and each stretch is sorted by its low byte: through the
//   stack buffer, or, if it is longer than the buffer, by counting its low
//   bytes and writing it out from the counts.
struct IntegerTuning {
  std::size_t insertionMaximum = 24;
  std::size_t stageMaximum = 4096;
};

// The stack buffer: 8 KiB.
inline constexpr std::size_t kStageElements = 4096;

// Elements as unsigned 16-bit keys; flipping every bit sorts in descending
// order by the same ascending sort.
inline std::uint16_t integerKey(std::int16_t value, std::uint16_t flip) {
  return static_cast<std::uint16_t>(static_cast<std::uint16_t>(value) ^ flip);
}

inline std::int16_t integerOfKey(std::uint16_t key, std::uint16_t flip) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(key ^ flip));
}

inline void insertionSortIntegers(std::int16_t* numbers, std::size_t count, std::uint16_t flip) {
  for (std::size_t i = 1; i < count; ++i) {
    const std::int16_t held = numbers[i];
    const std::uint16_t key = integerKey(held, flip);
    std::size_t j = i;
    for (; j > 0 && integerKey(numbers[j - 1], flip) > key; --j) numbers[j] = numbers[j - 1];
    numbers[j] = held;
  }
}

// The counts of a pass through the stage: at most kStageElements, so 16
// bits each will do, and cost least to clear and to sum for a short
// stretch. A whole array's passes count in 32 bits: where many elements
// share a byte, 16-bit counters, each one read back as soon as it was
// written, cost twice the time.
using StageCounts = std::array<std::uint16_t, kByteValues>;
using WideStageCounts = std::array<std::uint32_t, kByteValues>;

inline void placesFromCounts(WideStageCounts& counts) {
  std::uint32_t at = 0;
  for (std::uint32_t& c : counts) {
    const std::uint32_t n = c;
    c = at;
    at += n;
  }
}

// Turns counts into the first place of each value: the sums of the counts
// before it. Four counts are summed at once in one little-endian 64-bit
// word, each in its 16 bits: multiplying by 0x0001000100010001 adds every
// count into the lanes above it, and no sum outgrows its lane.
inline void placesFromCounts(StageCounts& counts) {
  if constexpr (std::endian::native != std::endian::little) {
    std::uint16_t at = 0;
    for (std::uint16_t& c : counts) {
      const std::uint16_t n = c;
      c = at;
      at = static_cast<std::uint16_t>(at + n);
    }
    return;
  }
  constexpr std::uint64_t kEveryLane = 0x0001000100010001u;
  constexpr std::size_t kLanesPerWord = 4;
  constexpr unsigned kTopLane = 48;
  std::uint64_t before = 0;
  for (std::size_t w = 0; w < kByteValues; w += kLanesPerWord) {
    std::uint64_t word = 0;
    std::memcpy(&word, &counts[w], sizeof word);
    const std::uint64_t through = word * kEveryLane;
    const std::uint64_t places = through - word + before * kEveryLane;
    std::memcpy(&counts[w], &places, sizeof places);
    before += through >> kTopLane;
  }
}

// Sorts count elements (at most kStageElements) by the low Passes bytes of
// their keys, the lowest first: each pass counts, then copies every element
// to its byte's next place, from the array to the stage or back. A pass
// keeps the order of equal bytes, so each one keeps the order the passes
// before it made. After an odd number of passes the elements come back
// from the stage in one copy.
template <unsigned Passes, typename Counts = StageCounts>
void sortThroughStage(std::int16_t* numbers, std::size_t count, std::uint16_t flip) {
  std::array<std::int16_t, kStageElements> stage;
  std::array<Counts, Passes> places{};
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint16_t key = integerKey(numbers[i], flip);
    for (unsigned p = 0; p < Passes; ++p) ++places[p][(key >> (8 * p)) & 0xFF];
  }
  for (Counts& counts : places) placesFromCounts(counts);
  std::int16_t* from = numbers;
  std::int16_t* to = stage.data();
  for (unsigned p = 0; p < Passes; ++p) {
    Counts& next = places[p];
    for (std::size_t i = 0; i < count; ++i) {
      const std::int16_t value = from[i];
      to[next[(integerKey(value, flip) >> (8 * p)) & 0xFF]++] = value;
    }
    std::swap(from, to);
  }
  if (from != numbers) std::copy_n(from, count, numbers);
}

// A stretch whose keys share the high byte high. An element is nothing but
// its key, so the counts of the low bytes are enough to write the stretch
// out in order, with no element moved and no branch on the data: the
// stretch is filled with the smallest key, each low byte's key is written
// at the first place of its run (a value with no elements is written over
// by the next, or lands in a spare word past the end), and the places after
// a run's first take its key by carrying the larger key forward.
inline void countingSortLowBytes(std::int16_t* numbers, std::size_t count, std::uint16_t high, std::uint16_t flip) {
  std::array<std::uint16_t, kByteValues> counts{};  // a stretch has at most 65535 elements
  for (std::size_t i = 0; i < count; ++i) ++counts[integerKey(numbers[i], flip) & 0xFF];
  const auto base = static_cast<std::uint16_t>(high << 8);
  std::fill_n(numbers, count, integerOfKey(base, flip));
  std::int16_t spare = 0;
  std::size_t at = 0;
  for (std::size_t low = 0; low < kByteValues; ++low) {
    std::int16_t* place = at < count ? numbers + at : &spare;
    *place = integerOfKey(static_cast<std::uint16_t>(base | low), flip);
    at += counts[low];
  }
  std::uint16_t carried = base;
  for (std::size_t i = 0; i < count; ++i) {
    carried = std::max(carried, integerKey(numbers[i], flip));
    numbers[i] = integerOfKey(carried, flip);
  }
}

// Whether an array is in order already, all of it, either way: the first
// two elements that differ say which way it would run, and the rest must
// keep to it. Equal elements never break a run.
enum class RunOrder : std::uint8_t { none, inOrder, reversed };

template <typename Differ>
RunOrder runOrder(std::size_t count, Differ differ) {
  std::size_t i = 1;
  int way = 0;
  for (; i < count && way == 0; ++i) way = differ(i - 1, i);
  if (way == 0) return RunOrder::inOrder;
  for (; i < count; ++i) {
    if (differ(i - 1, i) == -way) return RunOrder::none;
  }
  return way > 0 ? RunOrder::inOrder : RunOrder::reversed;
}

// An array in the reverse order is put in order by reversing it: its equal
// elements are equal in everything the sort moves, so which of them comes
// first cannot be seen.
template <typename Exchange>
void reverseInPlace(std::size_t count, Exchange exchange) {
  for (std::size_t i = 0, j = count - 1; i < j; ++i, --j) exchange(i, j);
}

// Integers, as unsigned 16-bit values.
inline void sortIntegers(std::int16_t* numbers, std::size_t count, bool ascending, IntegerTuning tuning = {}) {
  if (count < 2) return;
  const std::uint16_t flip = ascending ? 0 : 0xFFFF;
  const RunOrder order = runOrder(count, [numbers, flip](std::size_t i, std::size_t j) {
    const std::uint16_t a = integerKey(numbers[i], flip);
    const std::uint16_t b = integerKey(numbers[j], flip);
    return a < b ? 1 : a > b ? -1 : 0;
  });
  if (order == RunOrder::inOrder) return;
  if (order == RunOrder::reversed) {
    std::reverse(numbers, numbers + count);
    return;
  }
  const std::size_t stageMaximum = std::min(tuning.stageMaximum, kStageElements);
  if (count <= tuning.insertionMaximum) {
    insertionSortIntegers(numbers, count, flip);
    return;
  }
  if (count <= stageMaximum) {
    sortThroughStage<2, WideStageCounts>(numbers, count, flip);
    return;
  }
  auto highByte = [numbers, flip](std::size_t i) {
    return static_cast<std::size_t>(integerKey(numbers[i], flip) >> 8);
  };
  Stretches s{{}, {}, 0, kByteValues - 1};
  for (std::size_t i = 0; i < count; ++i) ++s.ends[highByte(i)];
  layOut(s, 0);
  distribute(s, highByte, [numbers](std::size_t i, std::size_t j) { std::swap(numbers[i], numbers[j]); });
  std::size_t first = 0;
  for (std::size_t b = 0; b < kByteValues; ++b) {
    std::int16_t* const stretch = numbers + first;
    const std::size_t size = s.ends[b] - first;
    if (size <= tuning.insertionMaximum) {
      insertionSortIntegers(stretch, size, flip);
    } else if (size <= stageMaximum) {
      sortThroughStage<1>(stretch, size, flip);
    } else {
      countingSortLowBytes(stretch, size, static_cast<std::uint16_t>(b), flip);
    }
    first = s.ends[b];
  }
}

// --- strings ---------------------------------------------------------------------

// Texts are compared a word at a time, and copied and exchanged a word or
// sixteen bytes at a time. A text whose length is no multiple of the step
// takes its last step as the one that ends at its last byte, overlapping
// the step before: comparing or moving those bytes twice changes nothing. So no text is ever read or written
// past its end, and no loop runs a byte at a time.

inline std::uint64_t loadWord(const char* at) {
  std::uint64_t word = 0;
  std::memcpy(&word, at, sizeof word);
  return word;
}

inline void storeWord(char* at, std::uint64_t word) { std::memcpy(at, &word, sizeof word); }

inline std::uint32_t loadHalf(const char* at) {
  std::uint32_t half = 0;
  std::memcpy(&half, at, sizeof half);
  return half;
}

inline void storeHalf(char* at, std::uint32_t half) { std::memcpy(at, &half, sizeof half); }

// Keeps the compiler from turning a loop of word copies into a call of
// memcpy, whose start costs more than the few words of a text.
inline void opaque(std::uint64_t& word) {
#if defined(__GNUC__)
  __asm__("" : "+r"(word));
#endif
}

// Sixteen bytes moved as one, for texts of 16 bytes or more.
#if defined(__SSE2__)
using Chunk = __m128i;
inline Chunk loadChunk(const char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }
inline void storeChunk(char* at, Chunk chunk) { _mm_storeu_si128(reinterpret_cast<__m128i*>(at), chunk); }
inline void opaque(Chunk& chunk) {
#if defined(__GNUC__)
  __asm__("" : "+x"(chunk));
#endif
}
#else
struct Chunk {
  std::uint64_t low;
  std::uint64_t high;
};
inline Chunk loadChunk(const char* at) { return {loadWord(at), loadWord(at + 8)}; }
inline void storeChunk(char* at, Chunk chunk) {
  storeWord(at, chunk.low);
  storeWord(at + 8, chunk.high);
}
inline void opaque(Chunk& chunk) {
  opaque(chunk.low);
  opaque(chunk.high);
}
#endif
inline constexpr std::size_t kChunk = 16;

// Eight bytes of a text as one number whose unsigned order is the order of
// the bytes taken as signed: most significant first, the sign bit of each
// byte flipped. Four bytes, and one to three bytes, the same way.
inline std::uint64_t signedOrderWord(const char* at) {
  std::uint64_t word = loadWord(at);
  if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
  return word ^ 0x8080808080808080u;
}

inline std::uint32_t signedOrderHalf(const char* at) {
  std::uint32_t half = loadHalf(at);
  if constexpr (std::endian::native == std::endian::little) half = __builtin_bswap32(half);
  return half ^ 0x80808080u;
}

// The first, middle and last byte: all of a text of one to three bytes,
// with a byte repeated where it is shorter.
inline std::uint32_t signedOrderBytes(const char* at, std::size_t length) {
  const auto first = static_cast<std::uint8_t>(at[0]);
  const auto middle = static_cast<std::uint8_t>(at[length / 2]);
  const auto last = static_cast<std::uint8_t>(at[length - 1]);
  return (static_cast<std::uint32_t>(first) << 16 | static_cast<std::uint32_t>(middle) << 8 | last) ^ 0x808080u;
}

// Whether text a sorts before text b over length bytes, each byte taken as
// signed: 0x80 to 0xFF sort below 0x00 to 0x7F. The first byte that
// differs decides.
inline bool textLess(const char* a, const char* b, std::size_t length) {
  if (length >= 8) {
    for (std::size_t k = 0; k + 8 < length; k += 8) {
      const std::uint64_t x = signedOrderWord(a + k);
      const std::uint64_t y = signedOrderWord(b + k);
      if (x != y) return x < y;
    }
    return signedOrderWord(a + length - 8) < signedOrderWord(b + length - 8);
  }
  if (length >= 4) {
    const std::uint32_t x = signedOrderHalf(a);
    const std::uint32_t y = signedOrderHalf(b);
    if (x != y) return x < y;
    return signedOrderHalf(a + length - 4) < signedOrderHalf(b + length - 4);
  }
  if (length == 0) return false;
  return signedOrderBytes(a, length) < signedOrderBytes(b, length);
}

// The order of text a against text b, as textLess takes it: -1 before, 1
// after, 0 equal over length bytes.
inline int textOrder(const char* a, const char* b, std::size_t length) {
  if (length >= 8) {
    for (std::size_t k = 0; k + 8 < length; k += 8) {
      const std::uint64_t x = signedOrderWord(a + k);
      const std::uint64_t y = signedOrderWord(b + k);
      if (x != y) return x < y ? -1 : 1;
    }
    const std::uint64_t x = signedOrderWord(a + length - 8);
    const std::uint64_t y = signedOrderWord(b + length - 8);
    return x < y ? -1 : x > y ? 1 : 0;
  }
  if (length >= 4) {
    std::uint32_t x = signedOrderHalf(a);
    std::uint32_t y = signedOrderHalf(b);
    if (x == y) {
      x = signedOrderHalf(a + length - 4);
      y = signedOrderHalf(b + length - 4);
    }
    return x < y ? -1 : x > y ? 1 : 0;
  }
  if (length == 0) return 0;
  const std::uint32_t x = signedOrderBytes(a, length);
  const std::uint32_t y = signedOrderBytes(b, length);
  return x < y ? -1 : x > y ? 1 : 0;
}

// How many bytes two texts share from their first, up to length: words
// compared until one differs, and the first differing byte is the lowest
// set byte of the two words' difference (the highest on a big-endian
// processor).
inline std::size_t sharedBytes(const char* a, const char* b, std::size_t length) {
  std::size_t k = 0;
  for (; k + 8 <= length; k += 8) {
    const std::uint64_t difference = loadWord(a + k) ^ loadWord(b + k);
    if (difference != 0) {
      const int zeros =
          std::endian::native == std::endian::little ? std::countr_zero(difference) : std::countl_zero(difference);
      return k + static_cast<std::size_t>(zeros) / 8;
    }
  }
  for (; k < length; ++k) {
    if (a[k] != b[k]) return k;
  }
  return length;
}

// Swaps two texts of length bytes. The last words of both are read before
// anything is written, so the overlap writes back what the words before it
// wrote already.
inline void exchangeTexts(char* a, char* b, std::size_t length) {
  if (a == b) return;
  if (length >= kChunk) {
    const Chunk lastA = loadChunk(a + length - kChunk);
    const Chunk lastB = loadChunk(b + length - kChunk);
    for (std::size_t k = 0; k + kChunk < length; k += kChunk) {
      Chunk x = loadChunk(a + k);
      Chunk y = loadChunk(b + k);
      opaque(x);
      opaque(y);
      storeChunk(a + k, y);
      storeChunk(b + k, x);
    }
    storeChunk(a + length - kChunk, lastB);
    storeChunk(b + length - kChunk, lastA);
    return;
  }
  if (length >= 8) {
    const std::uint64_t lastA = loadWord(a + length - 8);
    const std::uint64_t lastB = loadWord(b + length - 8);
    for (std::size_t k = 0; k + 8 < length; k += 8) {
      std::uint64_t x = loadWord(a + k);
      std::uint64_t y = loadWord(b + k);
      opaque(x);
      opaque(y);
      storeWord(a + k, y);
      storeWord(b + k, x);
    }
    storeWord(a + length - 8, lastB);
    storeWord(b + length - 8, lastA);
    return;
  }
  if (length >= 4) {
    const std::uint32_t firstA = loadHalf(a);
    const std::uint32_t firstB = loadHalf(b);
    const std::uint32_t lastA = loadHalf(a + length - 4);
    const std::uint32_t lastB = loadHalf(b + length - 4);
    storeHalf(a, firstB);
    storeHalf(b, firstA);
    storeHalf(a + length - 4, lastB);
    storeHalf(b + length - 4, lastA);
    return;
  }
  for (std::size_t k = 0; k < length; ++k) std::swap(a[k], b[k]);
}

// Copies a text of length bytes. The two may overlap, when a caller's
// texts do; nothing outside either text is touched.
inline void copyText(char* to, const char* from, std::size_t length) {
  if (length >= kChunk) {
    const Chunk last = loadChunk(from + length - kChunk);
    for (std::size_t k = 0; k + kChunk < length; k += kChunk) {
      Chunk x = loadChunk(from + k);
      opaque(x);
      storeChunk(to + k, x);
    }
    storeChunk(to + length - kChunk, last);
    return;
  }
  if (length >= 8) {
    const std::uint64_t last = loadWord(from + length - 8);
    for (std::size_t k = 0; k + 8 < length; k += 8) {
      std::uint64_t x = loadWord(from + k);
      opaque(x);
      storeWord(to + k, x);
    }
    storeWord(to + length - 8, last);
    return;
  }
  if (length >= 4) {
    const std::uint32_t first = loadHalf(from);
    const std::uint32_t last = loadHalf(from + length - 4);
    storeHalf(to, first);
    storeHalf(to + length - 4, last);
    return;
  }
  if (length == 0) return;
  const char first = from[0];
  const char middle = from[length / 2];
  const char last = from[length - 1];
  to[0] = first;
  to[length / 2] = middle;
  to[length - 1] = last;
}

// Where the string sort changes method (tests move the bounds to reach
// every path):
// - a stretch shorter than radixMinimum is left for the final insertion
//   sort;
// - a stretch of up to plannedMaximum elements (at most kPlannedElements)
//   is sorted by working out every element's place first, its splits on
//   the elements' places, and then moving the texts along the cycles of
//   that plan, one copy each;
// - a longer one is split in rounds of exchanges;
// - after radixLevels bytes that split a stretch, the rest of it is sorted
//   by comparisons. The levels bound the call depth, and the stack: each
//   level keeps one set of counters.
// The final insertion sort would also mend any fault of the splits, so the
// tests that check the splits leave it out, splitting down to single
// elements.
struct StringTuning {
  std::size_t radixMinimum = 32;
  std::size_t plannedMaximum = 1024;
  std::size_t radixLevels = 8;
  bool finalInsertion = true;
};

// The plan's places, digits and stretches left for comparisons for at
// most this many elements: 8 KiB.
inline constexpr std::size_t kPlannedElements = 1024;

// The insertion sort and the plan hold an element in a buffer of this many
// bytes, so that others can be copied over it; longer elements are moved
// by exchanges.
inline constexpr std::size_t kShiftBuffer = 256;

// Where a split put each byte value's elements: the stretch of value b
// ends at ends[b]; only the values from low to high occur.
struct Split {
  Counters ends;
  std::size_t low;
  std::size_t high;
};

// Sorts the first L bytes of texts reached by position: text(i) gives the
// first byte of element i's text, which holds at least L bytes.
//
// A caller's descriptors may share or overlap their texts, so that moving
// one changes others: then no order is consistent, the counts of a pass no
// longer hold once elements move, and the sort must still end and never
// reach an element outside the stretch it sorts. Every step below is held
// to its stretch whatever the texts hold.
//
// The loops work on local copies of the accessor and the length: every
// byte they store could otherwise be taken to change them, and each
// element's text would be looked up afresh through this object.
template <typename Text, bool Ascending>
class TextSorter {
 public:
  TextSorter(Text text, std::size_t length, StringTuning tuning)
      : text_(text),
        length_(length),
        tuning_(tuning),
        plannedMaximum_(length <= kShiftBuffer ? std::min(tuning.plannedMaximum, kPlannedElements) : 0) {}

  // Stretches too short for a split of their own are left as they are, in
  // their place among the others; one insertion sort over the whole array
  // then puts them in order. It finds everything else in order already, so
  // it costs little more than one comparison an element.
  //
  // An array in order already, or in the reverse order, is found by one
  // pass of comparisons first, and left or reversed: a program sorts the
  // same array again after a few changes, or sorts it the other way.
  void sort(std::size_t count) {
    if (count < 2) return;
    const Text text = text_;
    const std::size_t length = length_;
    const RunOrder order = runOrder(count, [text, length](std::size_t i, std::size_t j) {
      const int way = textOrder(text(i), text(j), length);
      return Ascending ? -way : way;
    });
    if (order == RunOrder::inOrder) return;
    if (order == RunOrder::reversed) {
      reverseInPlace(count, [text, length](std::size_t i, std::size_t j) { exchangeTexts(text(i), text(j), length); });
      return;
    }
    sortFrom(0, count, 0, tuning_.radixLevels);
    if (tuning_.finalInsertion) insertionSortFrom(0, count, 0);
  }

 private:
  // Byte d as a digit whose unsigned order is the sort's: the sign bit
  // flipped for ascending order, the other seven for descending.
  static std::size_t digit(const char* text, std::size_t d) {
    constexpr std::uint8_t kFlip = Ascending ? 0x80 : 0x7F;
    return static_cast<std::uint8_t>(static_cast<std::uint8_t>(text[d]) ^ kFlip);
  }

  // Whether text a belongs ahead of text b, both alike in their first d
  // bytes, in a sort over length bytes.
  static bool before(const char* a, const char* b, std::size_t d, std::size_t length) {
    return Ascending ? textLess(a + d, b + d, length - d) : textLess(b + d, a + d, length - d);
  }

  // Sorts [lo, hi), whose elements are alike in their first d bytes, by
  // the bytes from d on; stretches shorter than radixMinimum stay as they
  // are.
  void sortFrom(std::size_t lo, std::size_t hi, std::size_t d, std::size_t levels) {
    while (hi - lo >= tuning_.radixMinimum && d < length_) {
      // Bytes that all share decide nothing: a stretch of equal elements
      // is done, and a prefix that all have (a code, a date) is passed over
      // in one pass instead of one split a byte.
      d += sharedFrom(lo, hi, d);
      if (d >= length_) return;
      if (levels == 0) {
        compareSortFrom(lo, hi, d);
        return;
      }
      if (hi - lo <= plannedMaximum_) {
        sortByPlan(lo, hi, d, levels);
        return;
      }
      Split split;
      const bool splits = splitInRounds(lo, hi, d, split);
      // A byte all of them share decides nothing: on to the next.
      if (!splits) {
        ++d;
        continue;
      }
      std::size_t first = lo;
      for (std::size_t b = split.low; b <= split.high; ++b) {
        sortFrom(first, split.ends[b], d + 1, levels - 1);
        first = split.ends[b];
      }
      return;
    }
  }

  // The bytes from d on that every element of [lo, hi) shares with the
  // first; random texts stop the pass at the second element.
  std::size_t sharedFrom(std::size_t lo, std::size_t hi, std::size_t d) const {
    const Text text = text_;
    const char* first = text(lo) + d;
    std::size_t shared = length_ - d;
    for (std::size_t i = lo + 1; i < hi && shared > 0; ++i) shared = sharedBytes(first, text(i) + d, shared);
    return shared;
  }

  // A stretch of up to plannedMaximum elements is sorted on the places of
  // its elements first: the splits by byte, as far as they go, move 16-bit
  // places on the stack, not texts, and then each text is moved once, along
  // the cycles of the order found. The texts are only read until then, so
  // the order is a permutation whatever they share.
  struct Plan {
    std::array<std::uint16_t, kPlannedElements> order;  // the element that goes to each place
    std::array<std::uint16_t, kPlannedElements> spare;
    std::array<std::uint8_t, kPlannedElements> digits;
    // Stretches of the order left for comparisons when the levels ran out
    // (first place, end, depth): each holds two places at least.
    std::array<std::array<std::uint16_t, 3>, kPlannedElements / 2> pending;
    std::size_t pendingCount = 0;
  };

  [[gnu::noinline]] void sortByPlan(std::size_t lo, std::size_t hi, std::size_t d, std::size_t levels) {
    const std::size_t count = hi - lo;
    Plan plan;
    for (std::size_t i = 0; i < count; ++i) plan.order[i] = static_cast<std::uint16_t>(i);
    planFrom(plan, lo, 0, count, d, levels);
    moveByPlan(plan.order, lo, count);
    for (std::size_t k = 0; k < plan.pendingCount; ++k) {
      const auto& [first, last, depth] = plan.pending[k];
      compareSortFrom(lo + first, lo + last, depth);
    }
  }

  // Orders the places [a, b) of the plan, whose elements are alike in
  // their first d bytes; stretches shorter than radixMinimum stay as they
  // are, for the final insertion sort.
  void planFrom(Plan& plan, std::size_t lo, std::size_t a, std::size_t b, std::size_t d, std::size_t levels) const {
    const Text text = text_;
    const std::size_t length = length_;
    while (b - a >= tuning_.radixMinimum && d < length) {
      const char* head = text(lo + plan.order[a]) + d;
      std::size_t shared = length - d;
      for (std::size_t i = a + 1; i < b && shared > 0; ++i) {
        shared = sharedBytes(head, text(lo + plan.order[i]) + d, shared);
      }
      d += shared;
      if (d >= length) return;
      if (levels == 0) {
        plan.pending[plan.pendingCount++] = {static_cast<std::uint16_t>(a), static_cast<std::uint16_t>(b),
                                             static_cast<std::uint16_t>(d)};
        return;
      }
      // One set of counters a level: the counts, then the next free place
      // of each value, which ends as the end of its stretch.
      Counters next{};
      std::size_t low = kByteValues - 1;
      std::size_t high = 0;
      for (std::size_t i = a; i < b; ++i) {
        const std::size_t digitAt = digit(text(lo + plan.order[i]), d);
        plan.digits[i] = static_cast<std::uint8_t>(digitAt);
        ++next[digitAt];
        low = std::min(low, digitAt);
        high = std::max(high, digitAt);
      }
      if (low == high) {
        ++d;
        continue;
      }
      auto place = static_cast<std::uint32_t>(a);
      for (std::size_t v = low; v <= high; ++v) {
        const std::uint32_t n = next[v];
        next[v] = place;
        place += n;
      }
      for (std::size_t i = a; i < b; ++i) plan.spare[next[plan.digits[i]]++] = plan.order[i];
      std::copy(plan.spare.begin() + static_cast<std::ptrdiff_t>(a),
                plan.spare.begin() + static_cast<std::ptrdiff_t>(b),
                plan.order.begin() + static_cast<std::ptrdiff_t>(a));
      std::size_t first = a;
      for (std::size_t v = low; v <= high; ++v) {
        planFrom(plan, lo, first, next[v], d + 1, levels - 1);
        first = next[v];
      }
      return;
    }
  }

  // Moves the texts of [lo, lo + count) so that place p holds what element
  // from[p] held. Each cycle of the order: its first element waits in the
  // buffer while the others are copied into place, each over one that has
  // gone already. A place done is marked as taking its own element.
  void moveByPlan(std::array<std::uint16_t, kPlannedElements>& from, std::size_t lo, std::size_t count) const {
    const Text text = text_;
    const std::size_t length = length_;
    char held[kShiftBuffer];
    for (std::size_t first = 0; first < count; ++first) {
      if (from[first] == first) continue;
      copyText(held, text(lo + first), length);
      std::size_t place = first;
      while (true) {
        const std::size_t source = from[place];
        from[place] = static_cast<std::uint16_t>(place);
        if (source == first) break;
        copyText(text(lo + place), text(lo + source), length);
        place = source;
      }
      copyText(text(lo + place), held, length);
    }
  }

  // A longer stretch is split by byte d in rounds of exchanges. It returns
  // false, having moved nothing, when all share the byte, and keeps its
  // working storage to itself, so that it is not held through the calls
  // for the stretches.
  [[gnu::noinline]] bool splitInRounds(std::size_t lo, std::size_t hi, std::size_t d, Split& split) const {
    const Text text = text_;
    const std::size_t length = length_;
    Stretches s{{}, {}, kByteValues - 1, 0};
    for (std::size_t i = lo; i < hi; ++i) {
      const std::size_t b = digit(text(i), d);
      ++s.ends[b];
      s.low = std::min(s.low, b);
      s.high = std::max(s.high, b);
    }
    if (s.low == s.high) return false;
    layOut(s, lo);
    distribute(
        s, [text, d](std::size_t i) { return digit(text(i), d); },
        [text, length](std::size_t i, std::size_t j) { exchangeTexts(text(i), text(j), length); });
    split.ends = s.ends;
    split.low = s.low;
    split.high = s.high;
    return true;
  }

  void insertionSortFrom(std::size_t lo, std::size_t hi, std::size_t d) const {
    const Text text = text_;
    const std::size_t length = length_;
    if (length > kShiftBuffer) {
      auto earlier = [text, d, length](std::size_t i, std::size_t j) { return before(text(i), text(j), d, length); };
      auto exchange = [text, length](std::size_t i, std::size_t j) { exchangeTexts(text(i), text(j), length); };
      insertionSort(lo, hi, earlier, exchange);
      return;
    }
    char held[kShiftBuffer];
    for (std::size_t i = lo + 1; i < hi; ++i) {
      if (!before(text(i), text(i - 1), d, length)) continue;
      copyText(held, text(i), length);
      std::size_t j = i;
      do {
        copyText(text(j), text(j - 1), length);
        --j;
      } while (j > lo && before(held, text(j - 1), d, length));
      copyText(text(j), held, length);
    }
  }

  void compareSortFrom(std::size_t lo, std::size_t hi, std::size_t d) const {
    const Text text = text_;
    const std::size_t length = length_;
    auto earlier = [text, d, length](std::size_t i, std::size_t j) { return before(text(i), text(j), d, length); };
    auto exchange = [text, length](std::size_t i, std::size_t j) { exchangeTexts(text(i), text(j), length); };
    sortInPlace(lo, hi, earlier, exchange, depthLimit(hi - lo));
  }

  Text text_;
  std::size_t length_;
  StringTuning tuning_;
  std::size_t plannedMaximum_;
};

// Strings through an accessor: element(i) gives the i-th element's text as
// a span over its whole length. The first element's length L is the length
// of all; the sort covers the elements from the first up to the first one
// shorter than L, which could not take L bytes from another. It and the
// elements after it stay as they are.
template <typename Element>
void sortStrings(std::size_t count, bool ascending, Element element, StringTuning tuning = {}) {
  if (count < 2) return;
  const std::size_t length = element(0).size();
  if (length == 0) return;
  std::size_t run = 1;
  while (run < count && element(run).size() >= length) ++run;
  auto text = [element](std::size_t i) { return element(i).data(); };
  if (ascending) {
    TextSorter<decltype(text), true>(text, length, tuning).sort(run);
  } else {
    TextSorter<decltype(text), false>(text, length, tuning).sort(run);
  }
}

}  // namespace fieldbox::detail::sorting

#endif  // FIELDBOX_SRC_TEXT_SORT_CORE_HPP
