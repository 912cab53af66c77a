// fieldbox-sound: plays the speaker effects on the host's sound device, or
// writes them to a WAV file.
//
//   fieldbox-sound [--wav FILE] [--gun SHOTS] [--glissando FROM TO]
//
// With no effect named it plays GUN 3, then GLISSANDO 200 2000 and back.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/output.hpp"
#include "fieldbox/console/playback_sink.hpp"
#include "fieldbox/emulated/audio.hpp"
#include "fieldbox/emulated_pc.hpp"
#include "fieldbox/sound.hpp"

namespace {

int usage() {
  apps::complain("usage: fieldbox-sound [--wav FILE] [--gun SHOTS] [--glissando FROM TO]\n");
  return 2;
}

bool parseInteger(const char* text, fieldbox::Integer& value) {
  char* end = nullptr;
  const long parsed = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || parsed < -32768 || parsed > 32767) return false;
  value = static_cast<fieldbox::Integer>(parsed);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string wavPath;
  std::vector<std::function<void()>> effects;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--wav" && i + 1 < argc) {
      wavPath = argv[++i];
    } else if (arg == "--gun" && i + 1 < argc) {
      fieldbox::Integer shots = 0;
      if (!parseInteger(argv[++i], shots)) return usage();
      effects.emplace_back([shots] { fieldbox::GUN(shots); });
    } else if (arg == "--glissando" && i + 2 < argc) {
      fieldbox::Integer from = 0;
      fieldbox::Integer to = 0;
      if (!parseInteger(argv[i + 1], from) || !parseInteger(argv[i + 2], to)) return usage();
      i += 2;
      effects.emplace_back([from, to] { fieldbox::GLISSANDO(from, to); });
    } else {
      return usage();
    }
  }
  if (effects.empty()) {
    effects.emplace_back([] { fieldbox::GUN(3); });
    effects.emplace_back([] { fieldbox::GLISSANDO(200, 2000); });
    effects.emplace_back([] { fieldbox::GLISSANDO(2000, 200); });
  }

  std::unique_ptr<fieldbox::AudioSink> sink;
  if (!wavPath.empty()) {
    auto wav = std::make_unique<fieldbox::WavFileSink>(wavPath);
    if (!wav->ok()) {
      apps::complain("fieldbox-sound: cannot write %s\n", wavPath.c_str());
      return 1;
    }
    sink = std::move(wav);
  } else {
    auto playback = std::make_unique<fieldbox::console::PlaybackSink>();
    if (!playback->playing()) apps::complain("fieldbox-sound: no sound device; playing silently\n");
    sink = std::move(playback);
  }

  fieldbox::Speaker& speaker = fieldbox::defaultPc().speaker();
  speaker.attachSink(sink.get());
  for (const auto& effect : effects) effect();
  speaker.attachSink(nullptr);
  if (auto* wav = dynamic_cast<fieldbox::WavFileSink*>(sink.get())) {
    wav->close();
    if (!wav->ok()) {
      apps::complain("fieldbox-sound: writing %s failed\n", wavPath.c_str());
      return 1;
    }
  }
  return 0;
}
