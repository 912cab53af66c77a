// The window's renderer against a plain copy of its pixel buffer, in one
// run: a full-screen redraw, and a one-cell update (the painter's look at
// every cell included). Goals: the one-cell update below 2 % of a full
// redraw, the full redraw within 3 times the copy. The ratios are printed
// after the table.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>

#include "fieldbox/kit/screen_image.hpp"

namespace {

namespace kit = fieldbox::kit;

// Glyph content does not change the work: every dot is drawn alike.
kit::Font patternFont() {
  kit::Font font;
  font.height = 16;
  for (std::size_t i = 0; i < font.lines.size(); ++i) font.lines[i] = static_cast<std::uint8_t>(i * 37 + i / 32);
  font.present.fill(true);
  return font;
}

// A busy screen: every cell a different character and colour, the cursor
// shown.
kit::ScreenSnapshot busyScreen() {
  kit::ScreenSnapshot screen;
  std::mt19937 random(7);
  for (auto& cell : screen.cells) {
    cell = {static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random() & 0x7F)};
  }
  screen.cursorShown = true;
  screen.cursorRow = 12;
  screen.cursorColumn = 40;
  return screen;
}

void fullRedraw(benchmark::State& state) {
  const kit::Font font = patternFont();
  const kit::ScreenSnapshot screen = busyScreen();
  kit::PixelBuffer image;
  renderScreen(screen, font, {}, {}, image);
  for (auto _ : state) {
    renderScreen(screen, font, {}, {}, image);
    benchmark::DoNotOptimize(image.pixels.data());
    benchmark::ClobberMemory();
  }
}

void oneCellUpdate(benchmark::State& state) {
  const kit::Font font = patternFont();
  kit::ScreenSnapshot screen = busyScreen();
  kit::ScreenPainter painter;
  kit::PixelBuffer image;
  std::vector<kit::PixelRect> dirty;
  painter.paint(screen, font, {}, {}, image, dirty);
  std::uint8_t character = 0;
  for (auto _ : state) {
    screen.cells[5 * 80 + 17].character = ++character;
    painter.paint(screen, font, {}, {}, image, dirty);
    benchmark::DoNotOptimize(image.pixels.data());
    benchmark::ClobberMemory();
  }
}

void plainCopy(benchmark::State& state) {
  const kit::Font font = patternFont();
  kit::PixelBuffer image;
  renderScreen(busyScreen(), font, {}, {}, image);
  kit::PixelBuffer copy = image;
  for (auto _ : state) {
    std::copy(image.pixels.begin(), image.pixels.end(), copy.pixels.begin());
    benchmark::DoNotOptimize(copy.pixels.data());
    benchmark::ClobberMemory();
  }
}

BENCHMARK(fullRedraw);
BENCHMARK(oneCellUpdate);
BENCHMARK(plainCopy);

// Keeps each benchmark's time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
  }
  double time(const std::string& name) const {
    const auto found = times_.find(name);
    return found == times_.end() ? 0.0 : found->second;
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double full = reporter.time("fullRedraw");
  const double cell = reporter.time("oneCellUpdate");
  const double copy = reporter.time("plainCopy");
  if (full > 0 && cell > 0 && copy > 0) {
    std::printf("one-cell update / full redraw: %.2f %% (goal below 2 %%)\n", 100.0 * cell / full);
    std::printf("full redraw / plain copy: %.2f (goal within 3)\n", full / copy);
  }
  benchmark::Shutdown();
  return 0;
}
