// The field editor's wait loop calls SHOWKEYS and polls the mouse on every
// pass. SHOWKEYS with unchanged flags is measured against a full redraw of
// the four indicators, and a logged mouse status poll against a keyboard
// check, the other half of the same pass.
#include <benchmark/benchmark.h>

#include "fieldbox/emulated_pc.hpp"
#include "fieldbox/fieldbox.hpp"

namespace {

using namespace fieldbox;

struct Machine {
  Machine() {
    setPlatform(pc);
    reloadLibrary();
  }
  ~Machine() {
    restoreDefaultPlatform();
    reloadLibrary();
  }
  EmulatedPc pc;
};

void BM_ShowkeysUnchanged(benchmark::State& state) {
  Machine machine;
  machine.pc.keyboard().setFlags(0x60);
  KEYSTATS(0);
  for (auto _ : state) SHOWKEYS();
}
BENCHMARK(BM_ShowkeysUnchanged);

void BM_ShowkeysRedrawAll(benchmark::State& state) {
  Machine machine;
  machine.pc.keyboard().setFlags(0x60);
  KEYSTATS(0);
  std::uint8_t flags = 0x60;
  for (auto _ : state) {
    flags ^= 0x04;
    machine.pc.keyboard().setFlags(flags);
    SHOWKEYS();
  }
}
BENCHMARK(BM_ShowkeysRedrawAll);

void BM_MouseStatusPoll(benchmark::State& state) {
  Machine machine;
  for (auto _ : state) benchmark::DoNotOptimize(platform().mouseGetPosition());
}
BENCHMARK(BM_MouseStatusPoll);

void BM_KeyboardCheckPoll(benchmark::State& state) {
  Machine machine;
  for (auto _ : state) benchmark::DoNotOptimize(platform().keyboardCheckKeystroke());
}
BENCHMARK(BM_KeyboardCheckPoll);

}  // namespace

BENCHMARK_MAIN();
