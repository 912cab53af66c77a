// ALLDIRS over a root of 500 and of 2,000 subdirectories, each holding one
// file, against a plain std::filesystem::recursive_directory_iterator walk
// of the same tree that copies each folder's path into a 64-byte element,
// in the same run. ALLDIRS enters every directory by its DOS path and
// searches it with Find First and Find Next, so each step names the
// entries of the folders on its path as DOS sees them.
//
// The tree is built once per size and left alone for a few seconds before
// the first measurement: a folder changed moments ago is read afresh on
// every look-up, which is the slow path, measured apart as "fresh".
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "fieldbox/emulated_pc.hpp"
#include "fieldbox/fieldbox.hpp"

namespace {

namespace fs = std::filesystem;
using fieldbox::Integer;
using fieldbox::String;

constexpr std::size_t kElementLength = 64;

struct Tree {
  explicit Tree(std::size_t folders) {
    std::random_device seed;
    root = fs::temp_directory_path() / ("fieldbox-bench-tree-" + std::to_string(seed()));
    fs::create_directories(root);
    for (std::size_t i = 0; i < folders; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "dir%05zu", i);
      fs::create_directory(root / name);
      std::ofstream(root / name / "data.txt") << "x";
    }
  }
  ~Tree() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;
  fs::path root;
};

// One tree per size for the whole run, settled once.
const Tree& settledTree(std::size_t folders) {
  static std::map<std::size_t, std::unique_ptr<Tree>> trees;
  auto& tree = trees[folders];
  if (!tree) {
    tree = std::make_unique<Tree>(folders);
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  }
  return *tree;
}

struct Elements {
  explicit Elements(std::size_t count) : texts(count, std::string(kElementLength, ' ')) {
    for (auto& t : texts) spans.emplace_back(t.data(), t.size());
  }
  std::vector<std::string> texts;
  std::vector<String> spans;
};

void allDirsOver(benchmark::State& state, const fs::path& root, std::size_t folders) {
  fieldbox::EmulatedPc pc;
  pc.disk().mount('C', root.string());
  fieldbox::setPlatform(pc);
  Elements elements(folders + 2);
  for (auto _ : state) {
    auto count = static_cast<Integer>(elements.spans.size());
    Integer status = 0;
    fieldbox::ALLDIRS(elements.spans, count, std::string_view("C"), status);
    if (status != 0 || count != static_cast<Integer>(folders + 1)) state.SkipWithError("ALLDIRS missed folders");
    benchmark::DoNotOptimize(elements.texts.data());
  }
  fieldbox::restoreDefaultPlatform();
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * (folders + 1)));
}

void allDirs(benchmark::State& state) {
  const auto folders = static_cast<std::size_t>(state.range(0));
  allDirsOver(state, settledTree(folders).root, folders);
}

// A tree built just now: every folder's listing is read afresh each time.
void allDirsFresh(benchmark::State& state) {
  const auto folders = static_cast<std::size_t>(state.range(0));
  const Tree tree(folders);
  allDirsOver(state, tree.root, folders);
}

void recursiveIterator(benchmark::State& state) {
  const auto folders = static_cast<std::size_t>(state.range(0));
  const Tree& tree = settledTree(folders);
  Elements elements(folders + 2);
  for (auto _ : state) {
    std::size_t i = 1;
    for (const auto& entry : fs::recursive_directory_iterator(tree.root)) {
      if (!entry.is_directory() || entry.is_symlink()) continue;
      const std::string path = entry.path().lexically_relative(tree.root).string();
      if (i < elements.texts.size()) {
        std::copy_n(path.begin(), std::min(path.size(), kElementLength), elements.texts[i].begin());
      }
      ++i;
    }
    if (i != folders + 1) state.SkipWithError("walk missed folders");
    benchmark::DoNotOptimize(elements.texts.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * (folders + 1)));
}

BENCHMARK(allDirs)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(recursiveIterator)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(allDirsFresh)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
