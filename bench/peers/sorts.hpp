// The sort benchmark's peers, built with -O3 -march=native whatever the
// build's own flags (bench/CMakeLists.txt): std::sort and std::stable_sort
// of contiguous records with the library's comparison (signed bytes over a
// fixed length, eight at a time), and an LSD radix sort of 16-bit keys with
// a buffer of its own.
#ifndef FIELDBOX_BENCH_PEERS_SORTS_HPP
#define FIELDBOX_BENCH_PEERS_SORTS_HPP

#include <cstddef>
#include <cstdint>

namespace peers {

// Records of length bytes one after another; lengths 4, 12, 16 and 64.
void stdSortRecords(char* records, std::size_t count, std::size_t length);
void stableSortRecords(char* records, std::size_t count, std::size_t length);

void stdSortKeys(std::uint16_t* keys, std::size_t count);
// Two counting passes, low byte then high byte, through buffer (count
// keys), with both histograms taken in one pass.
void lsdRadixSort(std::uint16_t* keys, std::uint16_t* buffer, std::size_t count);

}  // namespace peers

#endif  // FIELDBOX_BENCH_PEERS_SORTS_HPP
