// CASESTR and CASERANGE over 64 KiB against the same conversion written as
// a branch-free byte loop that the compiler widens to vector instructions.
// Both convert the same text in place, over and over.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "fieldbox/text.hpp"

namespace {

using fieldbox::Integer;

constexpr std::size_t kTextSize = 64 * 1024;
constexpr std::size_t kMaxCount = 32767;  // the largest stretch CASERANGE takes

// Letters of both cases mixed with digits, punctuation and code page bytes.
std::vector<char> randomText() {
  std::mt19937 random(1987);
  std::vector<char> text(kTextSize);
  for (auto& c : text) c = static_cast<char>(random() % 3 == 0 ? random() : 'A' + random() % 58);
  return text;
}

// The peers: one expression a byte, no branch, built with the project's
// flags (16-byte vectors on x86-64).
template <typename Text>
[[gnu::always_inline]] inline void branchFree(Text* text, std::size_t size, std::int64_t mode) {
  for (std::size_t i = 0; i < size; ++i) {
    const auto c = static_cast<std::uint8_t>(text[i]);
    switch (mode) {
      case 0: text[i] = static_cast<char>(c + ((static_cast<std::uint8_t>(c - 'A') < 26) << 5)); break;
      case 1: text[i] = static_cast<char>(c - ((static_cast<std::uint8_t>(c - 'a') < 26) << 5)); break;
      default: text[i] = static_cast<char>(c ^ ((static_cast<std::uint8_t>((c | 0x20) - 'a') < 26) << 5)); break;
    }
  }
}

// The mode is a constant of each instance, so the switch leaves the loop.
template <std::int64_t Mode>
__attribute__((noinline)) void branchFreeLoop(char* text, std::size_t size) {
  branchFree(text, size, Mode);
}

// The same loop built for 64-byte registers, as the library takes them
// where the processor has them: the library against the best this loop
// can do here.
template <std::int64_t Mode>
__attribute__((noinline, target("avx512bw"))) void branchFreeLoopWidest(char* text, std::size_t size) {
  branchFree(text, size, Mode);
}

using Loop = void (*)(char*, std::size_t);
constexpr Loop kLoops[] = {branchFreeLoop<0>, branchFreeLoop<1>, branchFreeLoop<2>};
constexpr Loop kWidestLoops[] = {branchFreeLoopWidest<0>, branchFreeLoopWidest<1>, branchFreeLoopWidest<2>};

void setBytes(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTextSize));
}

void BM_CASESTR(benchmark::State& state) {
  auto text = randomText();
  const auto mode = static_cast<Integer>(state.range(0));
  for (auto _ : state) {
    fieldbox::CASESTR(text, mode);
    benchmark::ClobberMemory();
  }
  setBytes(state);
}

void BM_CASERANGE(benchmark::State& state) {
  auto text = randomText();
  const auto mode = static_cast<Integer>(state.range(0));
  for (auto _ : state) {
    // Positions are 16-bit too, so each stretch is given as the text from
    // its first byte on, starting at position 1.
    for (std::size_t start = 0; start < kTextSize; start += kMaxCount) {
      const auto count = static_cast<Integer>(std::min(kMaxCount, kTextSize - start));
      fieldbox::CASERANGE(std::span(text).subspan(start), Integer{1}, count, mode);
    }
    benchmark::ClobberMemory();
  }
  setBytes(state);
}

void BM_BranchFreeLoop(benchmark::State& state) {
  auto text = randomText();
  const Loop loop = kLoops[state.range(0)];
  for (auto _ : state) {
    loop(text.data(), text.size());
    benchmark::ClobberMemory();
  }
  setBytes(state);
}

// In CASERANGE's stretches: a count is at most 32,767, so 64 KiB takes
// three calls.
void BM_BranchFreeLoopStretches(benchmark::State& state) {
  auto text = randomText();
  const Loop loop = kLoops[state.range(0)];
  for (auto _ : state) {
    for (std::size_t start = 0; start < kTextSize; start += kMaxCount) {
      loop(text.data() + start, std::min(kMaxCount, kTextSize - start));
    }
    benchmark::ClobberMemory();
  }
  setBytes(state);
}

void BM_BranchFreeLoopWidest(benchmark::State& state) {
  if (__builtin_cpu_supports("avx512bw") == 0) {
    state.SkipWithError("no 64-byte registers here");
    return;
  }
  auto text = randomText();
  const Loop loop = kWidestLoops[state.range(0)];
  for (auto _ : state) {
    loop(text.data(), text.size());
    benchmark::ClobberMemory();
  }
  setBytes(state);
}

BENCHMARK(BM_CASESTR)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_CASERANGE)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_BranchFreeLoop)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_BranchFreeLoopStretches)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_BranchFreeLoopWidest)->Arg(0)->Arg(1)->Arg(2);

}  // namespace

BENCHMARK_MAIN();
