// BSORTN and BSORTS against std::stable_sort on the same random data, with
// the same comparisons (unsigned 16-bit; signed bytes over a fixed length).
// Each iteration first copies the unsorted data back, the same for both.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "fieldbox/text.hpp"

namespace {

using fieldbox::Integer;
using fieldbox::String;

constexpr std::size_t kTextLength = 12;
using Record = std::array<char, kTextLength>;

std::vector<Integer> randomIntegers(std::size_t n) {
  std::mt19937 random(1990);
  std::vector<Integer> out(n);
  for (auto& x : out) x = static_cast<Integer>(static_cast<std::uint16_t>(random()));
  return out;
}

// Names of capitals with a few repeats, as a data file would hold.
std::vector<Record> randomRecords(std::size_t n) {
  std::mt19937 random(1991);
  std::vector<Record> out(n);
  for (auto& r : out) {
    for (auto& c : r) c = static_cast<char>('A' + random() % 26);
  }
  for (std::size_t i = 0; i + 7 < n; i += 7) out[i + 3] = out[i];
  return out;
}

bool signedBytesLess(const Record& a, const Record& b) {
  for (std::size_t k = 0; k < kTextLength; ++k) {
    const auto x = static_cast<std::int8_t>(a[k]);
    const auto y = static_cast<std::int8_t>(b[k]);
    if (x != y) return x < y;
  }
  return false;
}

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
}

void BM_StableSortIntegers(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const auto source = randomIntegers(n);
  std::vector<Integer> work(n);
  for (auto _ : state) {
    std::memcpy(work.data(), source.data(), n * sizeof(Integer));
    std::stable_sort(work.begin(), work.end(), [](Integer a, Integer b) {
      return static_cast<std::uint16_t>(a) < static_cast<std::uint16_t>(b);
    });
    benchmark::DoNotOptimize(work.data());
  }
}

void BM_BSORTS(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const auto source = randomRecords(n);
  std::vector<Record> work(n);
  std::vector<String> strings;
  for (auto& r : work) strings.emplace_back(r.data(), r.size());
  const auto count = static_cast<Integer>(n);
  for (auto _ : state) {
    std::memcpy(work.data(), source.data(), n * sizeof(Record));
    fieldbox::BSORTS(count, strings, Integer{1});
    benchmark::DoNotOptimize(work.data());
  }
}

void BM_StableSortStrings(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const auto source = randomRecords(n);
  std::vector<Record> work(n);
  for (auto _ : state) {
    std::memcpy(work.data(), source.data(), n * sizeof(Record));
    std::stable_sort(work.begin(), work.end(), signedBytesLess);
    benchmark::DoNotOptimize(work.data());
  }
}

BENCHMARK(BM_BSORTN)->Arg(1000)->Arg(32767);
BENCHMARK(BM_StableSortIntegers)->Arg(1000)->Arg(32767);
BENCHMARK(BM_BSORTS)->Arg(1000)->Arg(32767);
BENCHMARK(BM_StableSortStrings)->Arg(1000)->Arg(32767);

}  // namespace

BENCHMARK_MAIN();
