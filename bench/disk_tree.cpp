// ALLDIRS over 10,000 folders, each holding one file, in two shapes: one
// folder of 10,000 ("wide") and 100 folders of 99 ("nested", 100 + 9,900).
// Its peers in the same run: find -type d as a whole process, and a
// std::filesystem::recursive_directory_iterator walk in this process that
// copies each folder's path into an element.
//
// Each in three states of the tree:
// - settled: nothing has changed for a few seconds, so the listings of
//   wide folders are kept from one call to the next;
// - fresh: the root and every folder above the leaves changed just before
//   each walk, so nothing kept can be shown current;
// - busy: a thread adds and removes a file in the root about every
//   millisecond while the walks run.
// ALLDIRS enters every directory by its DOS path and searches it with Find
// First and Find Next, as the routine is specified to.
//
// The peak_heap counter is the most the heap held during one call beyond
// what it held before (the caller's array is made beforehand).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "fieldbox/emulated_pc.hpp"
#include "fieldbox/fieldbox.hpp"
#include "heap_meter.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using fieldbox::Integer;
using fieldbox::String;

constexpr std::size_t kElementLength = 80;
constexpr std::size_t kFolders = 10000;
constexpr std::size_t kNestedWidth = 100;  // 100 folders of 99 folders each

enum Shape : int { kWide = 0, kNested = 1 };
enum State : int { kSettled = 0, kFresh = 1, kBusy = 2 };

struct Tree {
  explicit Tree(Shape shape) {
    std::random_device seed;
    root = fs::temp_directory_path() / ("fieldbox-bench-tree-" + std::to_string(seed()));
    fs::create_directories(root);
    char name[32];
    if (shape == kWide) {
      parents.push_back(root);
      for (std::size_t i = 0; i < kFolders; ++i) {
        (void)std::snprintf(name, sizeof name, "dir%05zu", i);
        leaf(root / name);
      }
      changed = std::chrono::steady_clock::now();
      return;
    }
    parents.push_back(root);
    for (std::size_t i = 0; i < kNestedWidth; ++i) {
      (void)std::snprintf(name, sizeof name, "dir%03zu", i);
      const fs::path parent = root / name;
      fs::create_directory(parent);
      parents.push_back(parent);
      for (std::size_t j = 0; j + 1 < kNestedWidth; ++j) {
        (void)std::snprintf(name, sizeof name, "sub%03zu", j);
        leaf(parent / name);
      }
    }
    changed = std::chrono::steady_clock::now();
  }
  ~Tree() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;

  static void leaf(const fs::path& folder) {
    fs::create_directory(folder);
    std::ofstream(folder / "data.txt") << "x";
  }

  // A change to the root and every folder above the leaves.
  void freshen() {
    for (const auto& parent : parents) {
      std::ofstream(parent / "fresh.tmp") << "x";
      fs::remove(parent / "fresh.tmp");
    }
    changed = std::chrono::steady_clock::now();
  }

  // Waits until nothing has changed for a few seconds.
  void settle() const { std::this_thread::sleep_until(changed + std::chrono::seconds(3)); }

  fs::path root;
  std::vector<fs::path> parents;  // the root and the folders above the leaves
  std::chrono::steady_clock::time_point changed = std::chrono::steady_clock::now();
};

// Both trees for the whole run.
Tree& tree(Shape shape) {
  static const std::array<std::unique_ptr<Tree>, 2> trees = {std::make_unique<Tree>(kWide),
                                                             std::make_unique<Tree>(kNested)};
  return *trees[shape];
}

// Adds and removes a file in the root about every millisecond while it
// lives.
class Churn {
 public:
  Churn(Tree& tree, bool on) : tree_(tree) {
    if (!on) return;
    thread_ = std::thread([this, root = tree.root] {
      std::size_t n = 0;
      while (!stop_) {
        const fs::path file = root / ("busy" + std::to_string(n++ % 4) + ".tmp");
        std::ofstream(file) << "x";
        fs::remove(file);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
      }
    });
  }
  ~Churn() {
    stop_ = true;
    if (!thread_.joinable()) return;
    thread_.join();
    tree_.changed = std::chrono::steady_clock::now();
  }
  Churn(const Churn&) = delete;
  Churn& operator=(const Churn&) = delete;

 private:
  Tree& tree_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

struct Elements {
  explicit Elements(std::size_t count) : texts(count, std::string(kElementLength, ' ')) {
    for (auto& t : texts) spans.emplace_back(t.data(), t.size());
  }
  std::vector<std::string> texts;
  std::vector<String> spans;
};

// Runs one walk per iteration in the state asked for; walk() says whether
// it found every folder.
template <typename Walk>
void measure(benchmark::State& state, Walk walk) {
  const auto shape = static_cast<Shape>(state.range(0));
  const auto condition = static_cast<State>(state.range(1));
  Tree& t = tree(shape);
  if (condition == kSettled) t.settle();
  const Churn churn(t, condition == kBusy);
  if (condition == kFresh) t.freshen();
  const std::size_t baseline = heapmeter::inUse.load();
  heapmeter::resetPeak();
  if (!walk(t)) state.SkipWithError("the walk missed folders");
  state.counters["peak_heap_kB"] = static_cast<double>(heapmeter::peakAbove(baseline)) / 1024.0;
  for (auto _ : state) {
    if (condition == kFresh) {
      state.PauseTiming();
      t.freshen();
      state.ResumeTiming();
    }
    if (!walk(t)) state.SkipWithError("the walk missed folders");
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * (kFolders + 1)));
}

void allDirs(benchmark::State& state) {
  fieldbox::EmulatedPc pc;
  fieldbox::setPlatform(pc);
  Elements elements(kFolders + 2);
  bool mounted = false;
  measure(state, [&](const Tree& t) {
    if (!mounted) pc.disk().mount('C', t.root.string());
    mounted = true;
    auto count = static_cast<Integer>(elements.spans.size());
    Integer status = 0;
    fieldbox::ALLDIRS(elements.spans, count, std::string_view("C"), status);
    benchmark::DoNotOptimize(elements.texts.data());
    return status == 0 && count == static_cast<Integer>(kFolders + 1);
  });
  fieldbox::restoreDefaultPlatform();
}

void recursiveIterator(benchmark::State& state) {
  Elements elements(kFolders + 2);
  measure(state, [&](const Tree& t) {
    std::size_t i = 1;
    for (const auto& entry : fs::recursive_directory_iterator(t.root)) {
      if (!entry.is_directory() || entry.is_symlink()) continue;
      const std::string path = entry.path().lexically_relative(t.root).string();
      if (i < elements.texts.size()) {
        std::copy_n(path.begin(), std::min(path.size(), kElementLength), elements.texts[i].begin());
      }
      ++i;
    }
    benchmark::DoNotOptimize(elements.texts.data());
    return i == kFolders + 1;
  });
}

// find as its own process, its output thrown away.
void findProcess(benchmark::State& state) {
  measure(state, [&](const Tree& t) {
    const std::string root = t.root.string();
    const char* argv[] = {"find", root.c_str(), "-type", "d", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, "find", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return failed == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  });
}

void shapesAndStates(benchmark::internal::Benchmark* b) {
  b->ArgNames({"shape", "state"});
  for (const int shape : {kWide, kNested}) {
    for (const int condition : {kSettled, kFresh, kBusy}) b->Args({shape, condition});
  }
  b->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(allDirs)->Apply(shapesAndStates);
BENCHMARK(recursiveIterator)->Apply(shapesAndStates);
BENCHMARK(findProcess)->Apply(shapesAndStates);

}  // namespace

BENCHMARK_MAIN();
