// ALLFILES over a folder of 2,000 files, against a plain std::filesystem
// directory_iterator walk that copies each name into a 12-byte element,
// in the same run. ALLFILES also maps every name to 8.3, stats each entry
// for its attributes, size and time, and sorts the directory; a second
// pair does the same over long names that all need aliases.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "fieldbox/emulated_pc.hpp"
#include "fieldbox/fieldbox.hpp"

namespace {

namespace fs = std::filesystem;
using fieldbox::Integer;
using fieldbox::String;

constexpr std::size_t kFiles = 2000;

struct Folder {
  explicit Folder(bool longNames) {
    std::random_device seed;
    root = fs::temp_directory_path() / ("fieldbox-bench-disk-" + std::to_string(seed()));
    fs::create_directories(root);
    for (std::size_t i = 0; i < kFiles; ++i) {
      char name[40];
      if (longNames) {
        std::snprintf(name, sizeof name, "quarterly report %04zu.text", i);
      } else {
        std::snprintf(name, sizeof name, "f%04zu.dat", i);
      }
      std::ofstream(root / name) << "x";
    }
  }
  ~Folder() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  fs::path root;
};

struct Elements {
  Elements() : texts(kFiles + 1, std::string(12, ' ')) {
    for (auto& t : texts) spans.emplace_back(t.data(), t.size());
  }
  std::vector<std::string> texts;
  std::vector<String> spans;
};

void allFiles(benchmark::State& state, bool longNames) {
  const Folder folder(longNames);
  fieldbox::EmulatedPc pc;
  pc.disk().mount('C', folder.root.string());
  fieldbox::setPlatform(pc);
  Elements elements;
  for (auto _ : state) {
    auto count = static_cast<Integer>(elements.spans.size());
    Integer status = 0;
    fieldbox::ALLFILES(std::string_view("*.*"), Integer{0}, elements.spans, count, status);
    if (status != 0 || count != static_cast<Integer>(kFiles)) state.SkipWithError("ALLFILES missed files");
    benchmark::DoNotOptimize(elements.texts.data());
  }
  fieldbox::restoreDefaultPlatform();
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kFiles));
}

// The same walk reading what a DOS search gives of each entry besides its
// name: size, time of last change and permissions, one stat an entry.
void directoryIteratorWithStat(benchmark::State& state, bool longNames) {
  const Folder folder(longNames);
  Elements elements;
  for (auto _ : state) {
    std::size_t i = 0;
    for (const auto& entry : fs::directory_iterator(folder.root)) {
      const fs::file_status status = fs::symlink_status(entry.path());
      if (!fs::is_regular_file(status)) continue;
      benchmark::DoNotOptimize(fs::file_size(entry.path()));
      const std::string name = entry.path().filename().string();
      std::copy_n(name.begin(), std::min<std::size_t>(name.size(), 12), elements.texts[i++].begin());
    }
    if (i != kFiles) state.SkipWithError("walk missed files");
    benchmark::DoNotOptimize(elements.texts.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kFiles));
}

void directoryIterator(benchmark::State& state, bool longNames) {
  const Folder folder(longNames);
  Elements elements;
  for (auto _ : state) {
    std::size_t i = 0;
    for (const auto& entry : fs::directory_iterator(folder.root)) {
      if (!entry.is_regular_file()) continue;
      const std::string name = entry.path().filename().string();
      std::copy_n(name.begin(), std::min<std::size_t>(name.size(), 12), elements.texts[i++].begin());
    }
    if (i != kFiles) state.SkipWithError("walk missed files");
    benchmark::DoNotOptimize(elements.texts.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kFiles));
}

BENCHMARK_CAPTURE(allFiles, short_names, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(directoryIterator, short_names, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(directoryIteratorWithStat, short_names, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(allFiles, long_names, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(directoryIterator, long_names, true)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
