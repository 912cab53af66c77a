// A recording of 10,000 keys into the entry form, replayed from its text
// (read, every step given at its look, eleven checkpoints compared), against
// the same keys pushed straight into the emulated keyboard at the same looks
// by a host that does nothing else: the replay's cost over the form's own.
// The reading alone is measured too.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#include <vector>

#include "entry/form.hpp"
#include "fieldbox/testing.hpp"
#include "testing/session_format.hpp"

namespace {

using namespace fieldbox;

constexpr std::size_t kKeys = 10'000;
constexpr std::size_t kCheckEvery = 1'000;

// Field after field: cleared with Ctrl+Home, typed, left with Enter, with
// a mended slip now and then, until there are enough keys; then Esc.
void scriptKeys(testing::ScriptedHost& script) {
  const std::vector<std::string> values = {"Ada Lovelace", "5551234567", "12311999", "1234.5"};
  std::size_t keys = 0;
  for (std::size_t field = 0; keys < kKeys; ++field) {
    const std::string& value = values[field % values.size()];
    script.key("Ctrl+Home").type(value).key("Backspace").type(value.substr(value.size() - 1)).key("Enter");
    keys += value.size() + 4;
  }
  script.key("Esc");
}

// The recording, made once: the form run under the script, a checkpoint
// every thousand keys.
const std::string& recording() {
  static const std::string text = [] {
    testing::Machine machine;
    std::ostringstream out;
    testing::RecordOptions options;
    options.elapsed = [] { return std::chrono::milliseconds{0}; };
    testing::Recorder recorder(machine.pc(), out, options);
    std::size_t keys = 0;
    scriptKeys(machine.script());
    machine.script().onEachKey([&](EmulatedPc&) {
      if (++keys % kCheckEvery == 0) recorder.checkpoint("key" + std::to_string(keys));
    });
    machine.run([] { entry::runForm(); });
    recorder.finish();
    return out.str();
  }();
  return text;
}

struct TimedKey {
  std::uint64_t poll;
  Keystroke key;
};

// The recording's keys at their looks, and nothing else.
std::vector<TimedKey> recordedKeys() {
  session::Session read;
  std::string error;
  (void)session::readSession(recording(), read, error);
  std::vector<TimedKey> keys;
  for (const session::Step& step : read.steps) {
    if (step.kind == session::StepKind::key) {
      keys.push_back({step.poll, {static_cast<std::uint8_t>(step.first), static_cast<std::uint8_t>(step.second)}});
    }
  }
  return keys;
}

class StraightKeys final : public Host {
 public:
  explicit StraightKeys(const std::vector<TimedKey>& keys) : keys_(keys) {}
  void pumpInput(EmulatedPc& pc, InputPoll) override {
    ++polls_;
    while (next_ < keys_.size() && keys_[next_].poll <= polls_) {
      pc.keyboard().pushKey(keys_[next_].key.character, keys_[next_].key.scanCode);
      ++next_;
    }
  }

 private:
  const std::vector<TimedKey>& keys_;
  std::uint64_t polls_ = 0;
  std::size_t next_ = 0;
};

void BM_EntryFormStraightKeys(benchmark::State& state) {
  const std::vector<TimedKey> keys = recordedKeys();
  for (auto _ : state) {
    testing::Machine machine;
    StraightKeys host(keys);
    machine.pc().attachHost(&host);
    entry::runForm();
    machine.pc().attachHost(nullptr);
  }
  state.counters["keys"] = static_cast<double>(keys.size());
}
BENCHMARK(BM_EntryFormStraightKeys)->Unit(benchmark::kMillisecond);

void BM_EntryFormReplay(benchmark::State& state) {
  const std::string& text = recording();
  std::size_t checkpoints = 0;
  for (auto _ : state) {
    testing::Machine machine;
    const testing::ReplayResult result = machine.replay(text, [] { entry::runForm(); });
    if (!result.passed()) state.SkipWithError(result.report().c_str());
    checkpoints = result.checkpoints;
  }
  state.counters["checkpoints"] = static_cast<double>(checkpoints);
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_EntryFormReplay)->Unit(benchmark::kMillisecond);

void BM_ReadRecording(benchmark::State& state) {
  const std::string& text = recording();
  for (auto _ : state) {
    session::Session read;
    std::string error;
    benchmark::DoNotOptimize(session::readSession(text, read, error));
  }
}
BENCHMARK(BM_ReadRecording)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
