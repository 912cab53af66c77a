// The screen writer against a plain memcpy of the same page, and full-screen
// boxes and grids, on the emulated PC without the retrace wait.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <string>

#include "fieldbox/emulated_pc.hpp"
#include "fieldbox/fieldbox.hpp"

namespace {

using fieldbox::Integer;

constexpr std::size_t kCells = 80 * 25;

// Puts one test page in two forms behind an emulated PC: text holds the characters alone, cells
// the same characters each followed by the attribute 0x1F. Cell 27, for example, is 'B' in
// text[27], and 'B' and 0x1F in cells[54] and cells[55].
struct Machine {
  Machine() {
    fieldbox::setPlatform(pc);
    // Has to follow setPlatform, so that it runs with this machine's pc in place.
    fieldbox::ZAPINI();
    for (std::size_t i = 0; i < kCells; ++i) {
      text[i] = static_cast<char>('A' + i % 26);
      cells[2 * i] = static_cast<std::uint8_t>(text[i]);
      cells[2 * i + 1] = 0x1F;
    }
  }
  // The destructor's body runs before the members are destroyed, so the default platform is back
  // before pc is gone.
  ~Machine() { fieldbox::restoreDefaultPlatform(); }

  fieldbox::EmulatedPc pc;
  std::array<char, kCells> text{};
  std::array<std::uint8_t, 2 * kCells> cells{};
};

void BM_ZapwrtPage(benchmark::State& state) {
  Machine machine;
  for (auto _ : state) {
    fieldbox::ZAPWRT(0, 0x1F, machine.text);
    benchmark::ClobberMemory();
  }
  // Counts the bytes of screen memory, two to a cell, and not the 2,000 characters passed in, so
  // that the rate compares directly with BM_MemcpyPage.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 2 * kCells);
}
BENCHMARK(BM_ZapwrtPage);

// The peer: the same 4,000 bytes, already interleaved, copied into the
// same screen memory.
void BM_MemcpyPage(benchmark::State& state) {
  Machine machine;
  // Fetched once outside the loop, which leaves only the copy to be timed.
  const std::span<std::uint8_t> memory = machine.pc.video().memory(fieldbox::kColourSegment);
  for (auto _ : state) {
    std::memcpy(memory.data(), machine.cells.data(), machine.cells.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 2 * kCells);
}
BENCHMARK(BM_MemcpyPage);

void BM_BoxFullScreen(benchmark::State& state) {
  Machine machine;
  const std::string boxChars = "\xC9\xCD\xBB\xBA \xBA\xC8\xCD\xBC";
  const Integer style = static_cast<Integer>(state.range(0));
  for (auto _ : state) {
    // With a border on each side the sizes fill the screen: 23 + 2 = 25 lines, 78 + 2 = 80 cells.
    fieldbox::BOX(Integer{23}, Integer{78}, boxChars, Integer{0x1E}, style);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_BoxFullScreen)->Arg(0)->Arg(1);

void BM_GridFullScreen(benchmark::State& state) {
  Machine machine;
  const std::string gridChars = "\xDA\xC4\xC2\xBF\xB3 \xB3\xB3\xC3\xC4\xC5\xB4\xC0\xC4\xC1\xD9";
  // 25 lines: 1 + 6 x (3 + 1); 80 cells: 1 + 7 x (9 + 1) + (8 + 1).
  const std::array<Integer, 7> rowHeights = {3, 3, 3, 3, 3, 3, -1};
  // The closing -1 is no width and is left out of the sum above.
  const std::array<Integer, 9> columnWidths = {9, 9, 9, 9, 9, 9, 9, 8, -1};
  const Integer style = static_cast<Integer>(state.range(0));
  for (auto _ : state) {
    fieldbox::GRID(rowHeights, columnWidths, gridChars, Integer{0x07}, style);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_GridFullScreen)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
