// The in-place sorts behind BSORTN and BSORTS. The string sort reaches
// elements by position through two callables: before(i, j) says element i
// belongs ahead of element j, exchange(i, j) swaps their contents. It needs
// no memory beyond its own few locals and a call depth of about 2 log2 n,
// so it runs as well over the C binding's descriptors as over spans.
//
// The routines promise the order their bubble sort gives: a stable sort.
// Stability cannot be seen here, because elements that compare equal are
// equal in everything the sort moves (a 16-bit value, or the first L bytes
// of a text, which are all that is exchanged). So any sort into the same
// order gives the same bytes, and an introsort (quicksort with a median of
// three, heapsort when the partitions go bad, insertion sort for short
// runs) gives them in n log n time without a buffer.
#ifndef FIELDBOX_SRC_TEXT_SORT_CORE_HPP
#define FIELDBOX_SRC_TEXT_SORT_CORE_HPP

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace fieldbox::sorting {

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

// Sorts elements [0, count). depth is the number of partition levels
// before heapsort takes over (tests lower it to reach every path).
template <typename Before, typename Exchange>
void sortInPlace(std::size_t count, Before before, Exchange exchange, std::size_t depth) {
  if (count < 2) return;
  introsortLoop(0, count, depth, before, exchange);
  insertionSort(0, count, before, exchange);
}

template <typename Before, typename Exchange>
void sortInPlace(std::size_t count, Before before, Exchange exchange) {
  sortInPlace(count, before, exchange, depthLimit(count));
}

// --- the two routines' element orders ----------------------------------------

// Eight bytes of a text as one number whose unsigned order is the order of
// the bytes taken as signed: most significant first, the sign bit of each
// byte flipped.
inline std::uint64_t signedOrderWord(const char* at) {
  std::uint64_t word = 0;
  std::memcpy(&word, at, sizeof word);
  if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
  return word ^ 0x8080808080808080u;
}

// A text compared over length bytes, each as a signed byte: 0x80 to 0xFF
// sort below 0x00 to 0x7F.
inline int compareTexts(const char* a, const char* b, std::size_t length) {
  std::size_t k = 0;
  for (; k + 8 <= length; k += 8) {
    const std::uint64_t x = signedOrderWord(a + k);
    const std::uint64_t y = signedOrderWord(b + k);
    if (x != y) return x < y ? -1 : 1;
  }
  for (; k < length; ++k) {
    const auto x = static_cast<std::int8_t>(a[k]);
    const auto y = static_cast<std::int8_t>(b[k]);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

// Swaps two texts of length bytes, eight at a time through registers.
inline void exchangeTexts(char* a, char* b, std::size_t length) {
  if (a == b) return;
  std::size_t k = 0;
  for (; k + 8 <= length; k += 8) {
    std::uint64_t x = 0;
    std::uint64_t y = 0;
    std::memcpy(&x, a + k, sizeof x);
    std::memcpy(&y, b + k, sizeof y);
    std::memcpy(a + k, &y, sizeof y);
    std::memcpy(b + k, &x, sizeof x);
  }
  for (; k < length; ++k) {
    const char t = a[k];
    a[k] = b[k];
    b[k] = t;
  }
}

// Integers, as unsigned 16-bit values. A contiguous array needs no
// accessor: the standard introsort works on it in place, allocating
// nothing, and is the fastest of the in-place sorts for plain words.
inline void sortIntegers(std::int16_t* numbers, std::size_t count, bool ascending) {
  if (count < 2) return;
  auto key = [](std::int16_t x) { return static_cast<std::uint16_t>(x); };
  if (ascending) {
    std::sort(numbers, numbers + count, [&key](std::int16_t a, std::int16_t b) { return key(a) < key(b); });
  } else {
    std::sort(numbers, numbers + count, [&key](std::int16_t a, std::int16_t b) { return key(a) > key(b); });
  }
}

// Strings through an accessor: element(i) gives the i-th element's text as
// a span over its whole length. The first element's length L is the length
// of all; the sort covers the elements from the first up to the first one
// shorter than L, which could not take L bytes from another. It and the
// elements after it stay as they are.
template <typename Element>
void sortStrings(std::size_t count, bool ascending, Element element) {
  if (count < 2) return;
  const std::size_t length = element(0).size();
  if (length == 0) return;
  std::size_t run = 1;
  while (run < count && element(run).size() >= length) ++run;
  auto text = [&element](std::size_t i) { return element(i).data(); };
  auto exchange = [&text, length](std::size_t i, std::size_t j) { exchangeTexts(text(i), text(j), length); };
  if (ascending) {
    sortInPlace(
        run, [&text, length](std::size_t i, std::size_t j) { return compareTexts(text(i), text(j), length) < 0; },
        exchange);
  } else {
    sortInPlace(
        run, [&text, length](std::size_t i, std::size_t j) { return compareTexts(text(i), text(j), length) > 0; },
        exchange);
  }
}

}  // namespace fieldbox::sorting

#endif  // FIELDBOX_SRC_TEXT_SORT_CORE_HPP
