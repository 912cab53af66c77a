// BSORTN against an LSD radix sort with a buffer of its own, and BSORTS
// against std::sort and std::stable_sort of the same records with the same
// comparison (the library's: signed bytes over a fixed length, eight at a
// time), on the same random data. Each iteration first copies the unsorted
// data back, the same for all. BSORTS sorts the texts behind descriptors,
// as a BASIC string array holds them; the peers sort contiguous records.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "fieldbox/text.hpp"
#include "text/sort_core.hpp"

namespace {

using fieldbox::Integer;
using fieldbox::String;

std::vector<Integer> randomIntegers(std::size_t n) {
  std::mt19937 random(1990);
  std::vector<Integer> out(n);
  for (auto& x : out) x = static_cast<Integer>(static_cast<std::uint16_t>(random()));
  return out;
}

// --- integers ------------------------------------------------------------------

void BM_BSORTN(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const auto source = randomIntegers(n);
  std::vector<Integer> work(n);
  const auto count = static_cast<Integer>(n);
  for (auto _ : state) {
    std::memcpy(work.data(), source.data(), n * sizeof(Integer));
    fieldbox::BSORTN(count, work, Integer{1});
    benchmark::DoNotOptimize(work.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * n));
}

// The peer: two counting passes, low byte then high byte, through a buffer
// as long as the array, with both histograms taken in one pass.
void lsdRadixSort(std::uint16_t* keys, std::uint16_t* buffer, std::size_t n) {
  std::array<std::uint32_t, 256> low{};
  std::array<std::uint32_t, 256> high{};
  for (std::size_t i = 0; i < n; ++i) {
    ++low[keys[i] & 0xFF];
    ++high[keys[i] >> 8];
  }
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
  for (std::size_t i = 0; i < n; ++i) buffer[low[keys[i] & 0xFF]++] = keys[i];
  for (std::size_t i = 0; i < n; ++i) keys[high[buffer[i] >> 8]++] = buffer[i];
}

void BM_LsdRadixSort(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const auto source = randomIntegers(n);
  std::vector<std::uint16_t> work(n);
  std::vector<std::uint16_t> buffer(n);
  for (auto _ : state) {
    std::memcpy(work.data(), source.data(), n * sizeof(Integer));
    lsdRadixSort(work.data(), buffer.data(), n);
    benchmark::DoNotOptimize(work.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * n));
}

void BM_StdSortIntegers(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const auto source = randomIntegers(n);
  std::vector<Integer> work(n);
  for (auto _ : state) {
    std::memcpy(work.data(), source.data(), n * sizeof(Integer));
    std::sort(work.begin(), work.end(),
              [](Integer a, Integer b) { return static_cast<std::uint16_t>(a) < static_cast<std::uint16_t>(b); });
    benchmark::DoNotOptimize(work.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * n));
}

BENCHMARK(BM_BSORTN)->Arg(1000)->Arg(32767);
BENCHMARK(BM_LsdRadixSort)->Arg(1000)->Arg(32767);
BENCHMARK(BM_StdSortIntegers)->Arg(1000)->Arg(32767);

// --- strings -------------------------------------------------------------------

template <std::size_t Length>
using Record = std::array<char, Length>;

// Names of capitals with a few repeats, as a data file would hold.
template <std::size_t Length>
std::vector<Record<Length>> randomRecords(std::size_t n) {
  std::mt19937 random(1991);
  std::vector<Record<Length>> out(n);
  for (auto& r : out) {
    for (auto& c : r) c = static_cast<char>('A' + random() % 26);
  }
  for (std::size_t i = 0; i + 7 < n; i += 7) out[i + 3] = out[i];
  return out;
}

template <std::size_t Length>
bool recordLess(const Record<Length>& a, const Record<Length>& b) {
  return fieldbox::detail::sorting::textLess(a.data(), b.data(), Length);
}

template <std::size_t Length>
void BM_BSORTS(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const auto source = randomRecords<Length>(n);
  std::vector<Record<Length>> work(n);
  std::vector<String> strings;
  strings.reserve(work.size());
  for (auto& r : work) strings.emplace_back(r.data(), r.size());
  const auto count = static_cast<Integer>(n);
  for (auto _ : state) {
    std::memcpy(work.data(), source.data(), n * sizeof(Record<Length>));
    fieldbox::BSORTS(count, strings, Integer{1});
    benchmark::DoNotOptimize(work.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * n));
}

template <std::size_t Length>
void BM_StdSortStrings(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const auto source = randomRecords<Length>(n);
  std::vector<Record<Length>> work(n);
  for (auto _ : state) {
    std::memcpy(work.data(), source.data(), n * sizeof(Record<Length>));
    std::sort(work.begin(), work.end(), recordLess<Length>);
    benchmark::DoNotOptimize(work.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * n));
}

template <std::size_t Length>
void BM_StableSortStrings(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const auto source = randomRecords<Length>(n);
  std::vector<Record<Length>> work(n);
  for (auto _ : state) {
    std::memcpy(work.data(), source.data(), n * sizeof(Record<Length>));
    std::stable_sort(work.begin(), work.end(), recordLess<Length>);
    benchmark::DoNotOptimize(work.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * n));
}

#define FIELDBOX_SORT_STRINGS(length)                          \
  BENCHMARK(BM_BSORTS<length>)->Arg(1000)->Arg(32767);         \
  BENCHMARK(BM_StdSortStrings<length>)->Arg(1000)->Arg(32767); \
  BENCHMARK(BM_StableSortStrings<length>)->Arg(1000)->Arg(32767)

FIELDBOX_SORT_STRINGS(4);
FIELDBOX_SORT_STRINGS(12);
FIELDBOX_SORT_STRINGS(16);
FIELDBOX_SORT_STRINGS(64);

}  // namespace

BENCHMARK_MAIN();
