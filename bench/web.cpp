// The web front end's bytes on the socket: a one-cell update (goal: under
// 64 bytes) and a whole frame, each as the WebSocket frame that carries it
// (the server's frames are unmasked: a 2-byte head up to 125 bytes of
// payload, 4 bytes up to 65,535); and the time to find the changes and
// encode them, against the renderer's full redraw of the same screen in
// the same run.
#include <benchmark/benchmark.h>

#include <string>

#include "fieldbox/emulated_pc.hpp"
#include "fieldbox/kit/font.hpp"
#include "fieldbox/kit/screen_image.hpp"
#include "web/protocol.hpp"

namespace {

using fieldbox::EmulatedPc;
using fieldbox::web::ScreenEncoder;
namespace kit = fieldbox::kit;

constexpr std::size_t kShortPayload = 125;

std::size_t onTheSocket(const fieldbox::web::Message& message) {
  if (message.empty()) return 0;
  return message.size() + (message.size() <= kShortPayload ? 2 : 4);
}

const kit::Font& font() {
  static const kit::Font loaded = [] {
    std::string error;
    const kit::Font* system = kit::systemFont(error);
    if (system != nullptr) return *system;
    kit::Font blank;
    blank.height = 16;
    return blank;
  }();
  return loaded;
}

// A busy screen: every cell a different character and colour.
void fill(EmulatedPc& pc) {
  for (std::uint8_t row = 0; row < 25; ++row) {
    for (std::uint8_t column = 0; column < 80; ++column) {
      pc.video().putCell(row, column,
                         {static_cast<std::uint8_t>(row * 80 + column), static_cast<std::uint8_t>(column * 3 + row)});
    }
  }
}

void BM_OneCellUpdate(benchmark::State& state) {
  EmulatedPc pc;
  fill(pc);
  ScreenEncoder encoder;
  ScreenEncoder::Frame frame;
  encoder.encode(kit::captureScreen(pc), font(), {}, frame);
  std::uint8_t character = 'a';
  std::size_t bytes = 0;
  for (auto _ : state) {
    pc.video().putCell(12, 40, {character++, 0x1E});
    encoder.encode(kit::captureScreen(pc), font(), {}, frame);
    bytes = onTheSocket(frame.cells) + onTheSocket(frame.geometry) + onTheSocket(frame.pointer);
    benchmark::DoNotOptimize(frame.cells.data());
  }
  state.counters["bytes_on_socket"] = static_cast<double>(bytes);
}

void BM_WholeFrame(benchmark::State& state) {
  EmulatedPc pc;
  fill(pc);
  ScreenEncoder encoder;
  ScreenEncoder::Frame frame;
  std::size_t bytes = 0;
  for (auto _ : state) {
    encoder.reset();
    encoder.encode(kit::captureScreen(pc), font(), {}, frame);
    bytes = onTheSocket(frame.cells) + onTheSocket(frame.geometry) + onTheSocket(frame.pointer);
    benchmark::DoNotOptimize(frame.cells.data());
  }
  state.counters["bytes_on_socket"] = static_cast<double>(bytes);
}

// The peer: the window's full redraw of the same screen into pixels.
void BM_RendererFullRedraw(benchmark::State& state) {
  EmulatedPc pc;
  fill(pc);
  kit::PixelBuffer image;
  for (auto _ : state) {
    kit::renderScreen(kit::captureScreen(pc), font(), {}, {}, image);
    benchmark::DoNotOptimize(image.pixels.data());
  }
  state.counters["bytes_of_pixels"] = static_cast<double>(image.pixels.size() * 4);
}

BENCHMARK(BM_OneCellUpdate);
BENCHMARK(BM_WholeFrame);
BENCHMARK(BM_RendererFullRedraw);

}  // namespace

BENCHMARK_MAIN();
