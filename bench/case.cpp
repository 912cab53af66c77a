// CASESTR and CASERANGE against the same conversion written as a
// branch-free byte loop, built -O3 -march=native whatever this build's
// flags (peers/case_loop.cpp): over 64 KiB, and over strings of field
// sizes, 8, 20 and 80 bytes. Both convert the same text in place, over and
// over. FIELDBOX_VECTOR_WIDTH=16 or 32 measures the library's narrower
// paths on this processor (scripts/bench-widths.sh runs all three), and
// the peer is then the same loop built for x86-64 alone or with AVX2.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <span>
#include <string_view>
#include <vector>

#include "fieldbox/text.hpp"
#include "peers/case_loop.hpp"

namespace {

using fieldbox::Integer;

constexpr std::size_t kTextSize = 64 * 1024;
constexpr std::size_t kMaxCount = 32767;  // the largest stretch CASERANGE takes

// Letters of both cases mixed with digits, punctuation and code page bytes.
std::vector<char> randomText(std::size_t size) {
  std::mt19937 random(1987);
  std::vector<char> text(size);
  for (auto& c : text) c = static_cast<char>(random() % 3 == 0 ? random() : 'A' + random() % 58);
  return text;
}

// The peer of the width the library is capped at.
peers::CaseLoop peerLoop(std::int64_t mode) {
  const char* cap = std::getenv("FIELDBOX_VECTOR_WIDTH");
  const std::string_view width = cap == nullptr ? "" : cap;
  if (width == "16") return peers::kCaseLoops16[mode];
  if (width == "32") return peers::kCaseLoops32[mode];
  return peers::kCaseLoops[mode];
}

void setBytes(benchmark::State& state, std::size_t size) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

// range(0) the mode, range(1) the string's length.
void BM_CASESTR(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(1));
  auto text = randomText(size);
  const auto mode = static_cast<Integer>(state.range(0));
  const fieldbox::String caseText(text);
  for (auto _ : state) {
    fieldbox::CASESTR(caseText, mode);
    benchmark::ClobberMemory();
  }
  setBytes(state, size);
}

// Positions are 16-bit, so 64 KiB is given as stretches of at most 32,767
// bytes, each as the text from its first byte on, starting at position 1.
void BM_CASERANGE(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(1));
  auto text = randomText(size);
  const auto mode = static_cast<Integer>(state.range(0));
  for (auto _ : state) {
    for (std::size_t start = 0; start < size; start += kMaxCount) {
      const auto count = static_cast<Integer>(std::min(kMaxCount, size - start));
      fieldbox::CASERANGE(std::span(text).subspan(start), Integer{1}, count, mode);
    }
    benchmark::ClobberMemory();
  }
  setBytes(state, size);
}

void BM_BranchFreeLoop(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(1));
  auto text = randomText(size);
  const peers::CaseLoop loop = peerLoop(state.range(0));
  for (auto _ : state) {
    loop(text.data(), text.size());
    benchmark::ClobberMemory();
  }
  setBytes(state, size);
}

// The peer in CASERANGE's stretches.
void BM_BranchFreeLoopStretches(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(1));
  auto text = randomText(size);
  const peers::CaseLoop loop = peerLoop(state.range(0));
  for (auto _ : state) {
    for (std::size_t start = 0; start < size; start += kMaxCount) {
      loop(text.data() + start, std::min(kMaxCount, size - start));
    }
    benchmark::ClobberMemory();
  }
  setBytes(state, size);
}

void sizesAndModes(benchmark::internal::Benchmark* b) {
  for (const std::int64_t size : {8, 20, 80, static_cast<int>(kTextSize)}) {
    for (std::int64_t mode = 0; mode < 3; ++mode) b->Args({mode, size});
  }
  b->ArgNames({"mode", "bytes"});
}

BENCHMARK(BM_CASESTR)->Apply(sizesAndModes);
BENCHMARK(BM_BranchFreeLoop)->Apply(sizesAndModes);
BENCHMARK(BM_CASERANGE)->Apply(sizesAndModes);
BENCHMARK(BM_BranchFreeLoopStretches)->Apply(sizesAndModes);

}  // namespace

BENCHMARK_MAIN();
