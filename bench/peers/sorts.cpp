/*
 * Sorts records and 16-bit keys in the caller's array. A record length known at run time selects a
 * compile-time one, so the standard sorts move and compare records of a constant size. Keys are
 * ordered as unsigned, so 0x8000 comes after 0x7FFF.
 */
#include "peers/sorts.hpp"

#include <algorithm>
#include <array>

#include "text/sort_core.hpp"

namespace peers {

namespace {

template <std::size_t Length>
using Record = std::array<char, Length>;

// The analyser follows std::stable_sort's buffer into a record it takes
// for moved from; an array of bytes moved from keeps its bytes.
template <std::size_t Length>
bool recordLess(const Record<Length>& a, const Record<Length>& b) {
  return fieldbox::detail::sorting::textLess(a.data(), b.data(), Length);  // NOLINT(clang-analyzer-cplusplus.Move)
}

template <std::size_t Length, bool Stable>
void sortRecords(char* records, std::size_t count) {
  auto* first = reinterpret_cast<Record<Length>*>(records);
  if constexpr (Stable) {
    std::stable_sort(first, first + count, recordLess<Length>);
  } else {
    std::sort(first, first + count, recordLess<Length>);
  }
}

template <bool Stable>
void sortRecordsOf(char* records, std::size_t count, std::size_t length) {
  switch (length) {
    case 4: sortRecords<4, Stable>(records, count); break;
    case 12: sortRecords<12, Stable>(records, count); break;
    case 16: sortRecords<16, Stable>(records, count); break;
    // Any length but 4, 12 and 16 lands here and is taken as 64, so records must then hold count *
    // 64 bytes.
    default: sortRecords<64, Stable>(records, count); break;
  }
}

}  // namespace

void stdSortRecords(char* records, std::size_t count, std::size_t length) {
  sortRecordsOf<false>(records, count, length);
}

void stableSortRecords(char* records, std::size_t count, std::size_t length) {
  sortRecordsOf<true>(records, count, length);
}

void stdSortKeys(std::uint16_t* keys, std::size_t count) { std::sort(keys, keys + count); }

void lsdRadixSort(std::uint16_t* keys, std::uint16_t* buffer, std::size_t count) {
  std::array<std::uint32_t, 256> low{};
  std::array<std::uint32_t, 256> high{};
  for (std::size_t i = 0; i < count; ++i) {
    ++low[keys[i] & 0xFF];
    ++high[keys[i] >> 8];
  }
  // Turns counts into start positions: low counts 2, 0, 3 become 0, 2, 2.
  std::uint32_t lowAt = 0;
  std::uint32_t highAt = 0;
  for (std::size_t b = 0; b < 256; ++b) {
    const std::uint32_t l = low[b];
    const std::uint32_t h = high[b];
    low[b] = lowAt;
    high[b] = highAt;
    lowAt += l;
    highAt += h;
  }
  for (std::size_t i = 0; i < count; ++i) buffer[low[keys[i] & 0xFF]++] = keys[i];
  // Scanning forward keeps the low-byte order among equal high bytes: 0x0201, 0x0102, 0x0101
  // become 0x0201, 0x0101, 0x0102 in buffer, then 0x0101, 0x0102, 0x0201. The first pass only
  // reorders keys, so the high counts still hold.
  for (std::size_t i = 0; i < count; ++i) keys[high[buffer[i] >> 8]++] = buffer[i];
}

}  // namespace peers
