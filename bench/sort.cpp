// BSORTN against an LSD radix sort with a buffer of its own and std::sort,
// and BSORTS against std::sort and std::stable_sort of the same records
// with the same comparison (the library's: signed bytes over a fixed
// length, eight at a time), on the same data, in each of the patterns a
// program's arrays come in: random, sorted already, reversed, all equal,
// four values, and (strings) a 12-byte prefix shared by all. The peers are
// built -O3 -march=native (peers/sorts.cpp). Each iteration first copies
// the unsorted data back, the same for all. BSORTS sorts the texts behind
// descriptors, as a BASIC string array holds them; the peers sort
// contiguous records.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "fieldbox/text.hpp"
#include "peers/sorts.hpp"
#include "text/sort_core.hpp"

namespace {

using fieldbox::Integer;
using fieldbox::String;

enum Pattern : std::int64_t { kRandom, kSorted, kReversed, kEqual, kFour, kPrefix };

// --- integers ------------------------------------------------------------------

std::vector<std::uint16_t> integers(Pattern pattern, std::size_t n) {
  std::mt19937 random(1990);
  std::vector<std::uint16_t> out(n);
  const std::uint16_t four[4] = {static_cast<std::uint16_t>(random()), static_cast<std::uint16_t>(random()),
                                 static_cast<std::uint16_t>(random()), static_cast<std::uint16_t>(random())};
  for (auto& x : out) x = pattern == kFour ? four[random() % 4] : static_cast<std::uint16_t>(random());
  if (pattern == kEqual) std::fill(out.begin(), out.end(), out[0]);
  if (pattern == kSorted || pattern == kReversed) std::sort(out.begin(), out.end());
  if (pattern == kReversed) std::reverse(out.begin(), out.end());
  return out;
}

// range(0) the pattern, range(1) the count.
void BM_BSORTN(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(1));
  const auto source = integers(static_cast<Pattern>(state.range(0)), n);
  std::vector<Integer> work(n);
  const auto count = static_cast<Integer>(n);
  for (auto _ : state) {
    std::memcpy(work.data(), source.data(), n * sizeof(Integer));
    fieldbox::BSORTN(count, work, Integer{1});
    benchmark::DoNotOptimize(work.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * n));
}

void BM_LsdRadixSort(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(1));
  const auto source = integers(static_cast<Pattern>(state.range(0)), n);
  std::vector<std::uint16_t> work(n);
  std::vector<std::uint16_t> buffer(n);
  for (auto _ : state) {
    std::memcpy(work.data(), source.data(), n * sizeof(Integer));
    peers::lsdRadixSort(work.data(), buffer.data(), n);
    benchmark::DoNotOptimize(work.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * n));
}

void BM_StdSortIntegers(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(1));
  const auto source = integers(static_cast<Pattern>(state.range(0)), n);
  std::vector<std::uint16_t> work(n);
  for (auto _ : state) {
    std::memcpy(work.data(), source.data(), n * sizeof(Integer));
    peers::stdSortKeys(work.data(), n);
    benchmark::DoNotOptimize(work.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * n));
}

void integerCases(benchmark::internal::Benchmark* b) {
  for (const std::int64_t n : {1000, 4000, 32767}) {
    for (const Pattern p : {kRandom, kSorted, kReversed, kEqual, kFour}) b->Args({p, n});
  }
  b->ArgNames({"pattern", "n"});
}

BENCHMARK(BM_BSORTN)->Apply(integerCases);
BENCHMARK(BM_LsdRadixSort)->Apply(integerCases);
BENCHMARK(BM_StdSortIntegers)->Apply(integerCases);

// --- strings -------------------------------------------------------------------

// Names of capitals with a few repeats, as a data file would hold, n
// records of length bytes one after another; or the other patterns.
std::vector<char> records(Pattern pattern, std::size_t n, std::size_t length) {
  std::mt19937 random(1991);
  std::vector<char> out(n * length);
  for (auto& c : out) c = static_cast<char>('A' + random() % 26);
  for (std::size_t i = 0; i + 7 < n; i += 7) std::memcpy(&out[(i + 3) * length], &out[i * length], length);
  switch (pattern) {
    case kSorted:
    case kReversed: {
      peers::stdSortRecords(out.data(), n, length);
      if (pattern == kSorted) break;
      std::vector<char> held(length);
      for (std::size_t i = 0, j = n - 1; i < j; ++i, --j) {
        std::memcpy(held.data(), &out[i * length], length);
        std::memcpy(&out[i * length], &out[j * length], length);
        std::memcpy(&out[j * length], held.data(), length);
      }
      break;
    }
    case kEqual:
      for (std::size_t i = 1; i < n; ++i) std::memcpy(&out[i * length], out.data(), length);
      break;
    case kFour:
      for (std::size_t i = 4; i < n; ++i) std::memcpy(&out[i * length], &out[(random() % 4) * length], length);
      break;
    case kPrefix:
      for (std::size_t i = 0; i < n; ++i) {
        std::memcpy(&out[i * length], "CUSTOMER0000", std::min<std::size_t>(12, length));
      }
      break;
    case kRandom: break;
  }
  return out;
}

// range(0) the pattern, range(1) the count, range(2) the length.
void BM_BSORTS(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(1));
  const auto length = static_cast<std::size_t>(state.range(2));
  const auto source = records(static_cast<Pattern>(state.range(0)), n, length);
  std::vector<char> work(source.size());
  std::vector<String> strings;
  strings.reserve(n);
  for (std::size_t i = 0; i < n; ++i) strings.emplace_back(work.data() + i * length, length);
  const auto count = static_cast<Integer>(n);
  for (auto _ : state) {
    std::memcpy(work.data(), source.data(), source.size());
    fieldbox::BSORTS(count, strings, Integer{1});
    benchmark::DoNotOptimize(work.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * n));
}

template <void (*Sort)(char*, std::size_t, std::size_t)>
void BM_PeerSortStrings(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(1));
  const auto length = static_cast<std::size_t>(state.range(2));
  const auto source = records(static_cast<Pattern>(state.range(0)), n, length);
  std::vector<char> work(source.size());
  for (auto _ : state) {
    std::memcpy(work.data(), source.data(), source.size());
    Sort(work.data(), n, length);
    benchmark::DoNotOptimize(work.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * n));
}

void BM_StdSortStrings(benchmark::State& state) { BM_PeerSortStrings<peers::stdSortRecords>(state); }
void BM_StableSortStrings(benchmark::State& state) { BM_PeerSortStrings<peers::stableSortRecords>(state); }

// Every pattern at 16 bytes; random data also at 4, 12 and 64.
void stringCases(benchmark::internal::Benchmark* b) {
  for (const std::int64_t n : {1000, 32767}) {
    for (const Pattern p : {kRandom, kSorted, kReversed, kEqual, kFour, kPrefix}) b->Args({p, n, 16});
    for (const std::int64_t length : {4, 12, 64}) b->Args({kRandom, n, length});
  }
  b->ArgNames({"pattern", "n", "L"});
}

BENCHMARK(BM_BSORTS)->Apply(stringCases);
BENCHMARK(BM_StdSortStrings)->Apply(stringCases);
BENCHMARK(BM_StableSortStrings)->Apply(stringCases);

}  // namespace

BENCHMARK_MAIN();
