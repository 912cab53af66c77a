// ALLFILES over one folder of 10,000 and one of 100,000 files, against
// readdir with one stat per entry in this same process, copying each name
// into a 12-byte element. ALLFILES also maps every host name to 8.3, sorts
// the folder in DOS-name order and lays each name out.
//
// Half the files end in .dat and half in .txt. An array holds at most
// 65,535 names, so the 100,000 are listed by "*.DAT" (50,000 names, every
// entry read and half of them stat'ed, as the peer does); the 10,000 both
// by "*.*" and by "*.DAT". A variant of the 10,000 has long names that all
// need aliases.
//
// Each in two states of the folder: settled (unchanged for a few seconds,
// so its listing is kept from one call to the next) and fresh (changed
// just before each call, so its names are read and named again). The
// peak_heap counter is the most the heap held during one call beyond what
// it held before (the caller's array is made beforehand).
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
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
#include "heap_meter.hpp"

namespace {

namespace fs = std::filesystem;
using fieldbox::Integer;
using fieldbox::String;

enum Names : int { kShort = 0, kLong = 1 };
enum State : int { kSettled = 0, kFresh = 1 };
enum Pattern : int { kAll = 0, kHalf = 1 };

struct Folder {
  Folder(std::size_t count, Names names) : files(count) {
    std::random_device seed;
    root = fs::temp_directory_path() / ("fieldbox-bench-files-" + std::to_string(seed()));
    fs::create_directories(root);
    char name[48];
    for (std::size_t i = 0; i < count; ++i) {
      const char* extension = i % 2 == 0 ? "dat" : "txt";
      if (names == kLong) {
        (void)std::snprintf(name, sizeof name, "quarterly report %06zu.%s", i, extension);
      } else {
        (void)std::snprintf(name, sizeof name, "f%06zu.%s", i, extension);
      }
      std::ofstream(root / name) << "x";
    }
    changed = std::chrono::steady_clock::now();
  }
  ~Folder() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  void freshen() {
    std::ofstream(root / "fresh.tmp") << "x";
    fs::remove(root / "fresh.tmp");
    changed = std::chrono::steady_clock::now();
  }
  void settle() const { std::this_thread::sleep_until(changed + std::chrono::seconds(3)); }

  std::size_t files;
  fs::path root;
  std::chrono::steady_clock::time_point changed = std::chrono::steady_clock::now();
};

Folder& folder(std::size_t files, Names names) {
  static std::map<std::pair<std::size_t, int>, std::unique_ptr<Folder>> folders;
  auto& f = folders[{files, names}];
  if (!f) f = std::make_unique<Folder>(files, names);
  return *f;
}

struct Elements {
  explicit Elements(std::size_t count) : texts(count, std::string(12, ' ')) {
    for (auto& t : texts) spans.emplace_back(t.data(), t.size());
  }
  std::vector<std::string> texts;
  std::vector<String> spans;
};

// Runs one listing per iteration in the state asked for; list() gives the
// number of names listed.
template <typename List>
void measure(benchmark::State& state, List list) {
  const auto files = static_cast<std::size_t>(state.range(0));
  const auto names = static_cast<Names>(state.range(1));
  const auto condition = static_cast<State>(state.range(2));
  const auto pattern = static_cast<Pattern>(state.range(3));
  Folder& f = folder(files, names);
  const std::size_t expected = pattern == kAll ? files : files / 2;
  if (condition == kSettled) f.settle();
  if (condition == kFresh) f.freshen();
  const std::size_t baseline = heapmeter::inUse.load();
  heapmeter::resetPeak();
  if (list(f, pattern) != expected) state.SkipWithError("the listing missed files");
  state.counters["peak_heap_kB"] = static_cast<double>(heapmeter::peakAbove(baseline)) / 1024.0;
  for (auto _ : state) {
    if (condition == kFresh) {
      state.PauseTiming();
      f.freshen();
      state.ResumeTiming();
    }
    if (list(f, pattern) != expected) state.SkipWithError("the listing missed files");
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * files));
}

void allFiles(benchmark::State& state) {
  fieldbox::EmulatedPc pc;
  fieldbox::setPlatform(pc);
  Elements elements(65535);
  const Folder* mounted = nullptr;
  measure(state, [&](const Folder& f, Pattern pattern) {
    if (mounted != &f) pc.disk().mount('C', f.root.string());
    mounted = &f;
    auto count = static_cast<Integer>(static_cast<std::uint16_t>(elements.spans.size()));
    Integer status = 0;
    const std::string_view filePattern = pattern == kAll ? "*.*" : "*.DAT";
    fieldbox::ALLFILES(filePattern, Integer{0}, elements.spans, count, status);
    benchmark::DoNotOptimize(elements.texts.data());
    return status == 0 ? static_cast<std::size_t>(static_cast<std::uint16_t>(count)) : 0;
  });
  fieldbox::restoreDefaultPlatform();
}

// readdir and one fstatat an entry, as a search must look at each entry it
// hands out for its size, time and permissions.
void readdirWithStat(benchmark::State& state) {
  Elements elements(65535);
  measure(state, [&](const Folder& f, Pattern pattern) {
    DIR* dir = ::opendir(f.root.c_str());
    if (dir == nullptr) return std::size_t{0};
    std::size_t listed = 0;
    while (const dirent* item = ::readdir(dir)) {
      const char* name = item->d_name;
      if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
      const std::size_t length = std::strlen(name);
      if (pattern == kHalf && (length < 4 || std::strcmp(name + length - 4, ".dat") != 0)) continue;
      struct stat info {};
      if (::fstatat(::dirfd(dir), name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) continue;
      benchmark::DoNotOptimize(info.st_size);
      if (listed < elements.texts.size()) {
        std::copy_n(name, std::min<std::size_t>(length, 12), elements.texts[listed].begin());
      }
      ++listed;
    }
    ::closedir(dir);
    benchmark::DoNotOptimize(elements.texts.data());
    return listed;
  });
}

void cases(benchmark::internal::Benchmark* b) {
  b->ArgNames({"files", "long", "fresh", "half"});
  for (const int condition : {kSettled, kFresh}) {
    b->Args({10000, kShort, condition, kAll});
    b->Args({10000, kShort, condition, kHalf});
    b->Args({10000, kLong, condition, kAll});
    b->Args({100000, kShort, condition, kHalf});
  }
  b->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(allFiles)->Apply(cases);
BENCHMARK(readdirWithStat)->Apply(cases);

}  // namespace

BENCHMARK_MAIN();
