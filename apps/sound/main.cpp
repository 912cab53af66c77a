// fieldbox-sound: plays the speaker effects on the host's sound device, or
// writes them to a WAV file. See the usage below.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/options.hpp"
#include "common/output.hpp"
#include "fieldbox/console/playback_sink.hpp"
#include "fieldbox/emulated/audio.hpp"
#include "fieldbox/emulated_pc.hpp"
#include "fieldbox/sound.hpp"

namespace {

constexpr apps::Program kProgram = {
    "fieldbox-sound",
    "Usage: fieldbox-sound [--wav FILE] [--gun SHOTS] [--glissando FROM TO] [--long]\n"
    "Plays the speaker effects on the sound device, or writes them to a WAV file,\n"
    "in the order given; with none, GUN 3 and a sweep from 200 Hz to 2000 Hz and back.\n"
    "  --wav FILE         write 16-bit mono 44,100 Hz PCM to FILE instead of playing\n"
    "  --gun SHOTS        gunshots of about 85 ms each; SHOTS is taken as BASIC takes\n"
    "                     it, unsigned, so -1 is 65535 shots (more than 90 minutes)\n"
    "  --glissando FROM TO  a sweep from FROM Hz to TO Hz in steps of 1 Hz\n"
    "  --long             play or write effects that last more than a minute\n"
    "  --help, --version\n"};

// Effects longer than this are refused without --long.
constexpr double kLongSeconds = 60;
// A progress line is kept on standard error for effects longer than this.
constexpr double kProgressSeconds = 5;
// Two bytes a sample, one channel: 88,200 bytes a second at 44,100 Hz, or about 5.3 MB a minute.
constexpr double kWavBytesPerSecond = fieldbox::kSampleRate * 2.0;

// Takes a whole decimal number that fits 16 bits, signed or unsigned, and folds the upper half
// down: 65535 becomes -1 and 40000 becomes -25536. On failure value is left as it was. A number
// too long for strtol comes back as the limit of long, which the range check refuses.
bool parseInteger(const char* text, fieldbox::Integer& value) {
  char* end = nullptr;
  const long parsed = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || parsed < -32768 || parsed > 65535) return false;
  value = static_cast<fieldbox::Integer>(parsed > 32767 ? parsed - 65536 : parsed);
  return true;
}

using Effect = std::function<void()>;

// How long the effects last, in emulated seconds: they run on a machine of
// their own with no sink, where they take no time.
double lengthOf(const std::vector<Effect>& effects) {
  fieldbox::EmulatedPc scratch;
  // The effects act on whichever platform is set, so the scratch machine must be in place before
  // they run and be replaced before it goes out of scope.
  fieldbox::setPlatform(scratch);
  const std::uint64_t start = scratch.speaker().now();
  for (const Effect& effect : effects) effect();
  const std::uint64_t end = scratch.speaker().now();
  fieldbox::restoreDefaultPlatform();
  return static_cast<double>(end - start) / static_cast<double>(fieldbox::kCyclesPerSecond);
}

std::string minutesAndSeconds(double seconds) {
  // Rounding comes before the split, so 59.6 seconds reads 1:00 and not 0:60.
  const long whole = std::lround(seconds);
  return apps::formatted("%ld:%02ld", whole / 60, whole % 60);
}

// Hands the speaker's events on and tells, on standard error, how far the
// sound has gone: one line kept current on a terminal, a line each tenth
// elsewhere.
class ProgressSink final : public fieldbox::AudioSink {
 public:
  ProgressSink(fieldbox::AudioSink& inner, double seconds) : inner_(inner), seconds_(seconds) {}
  ~ProgressSink() override {
    // The line kept current ends without a newline, so one is added here, but only if a line was
    // ever shown.
    if (shown_ >= 0 && onTerminal_) apps::complain("\n");
  }
  ProgressSink(const ProgressSink&) = delete;
  ProgressSink& operator=(const ProgressSink&) = delete;

  void attached(const fieldbox::SpeakerEvent& current, fieldbox::HostClock::time_point hostTime) override {
    // Event times count from the machine's own clock, not from the start of the sound, so the
    // first one is kept as the zero for show().
    start_ = current.time;
    inner_.attached(current, hostTime);
  }
  void changed(const fieldbox::SpeakerEvent& event) override {
    show(event.time);
    inner_.changed(event);
  }
  void reached(std::uint64_t time) override {
    show(time);
    inner_.reached(time);
  }
  void detached(std::uint64_t time) override {
    show(time);
    inner_.detached(time);
  }
  bool playsInRealTime() const override { return inner_.playsInRealTime(); }

 private:
  void show(std::uint64_t time) {
    const double done = static_cast<double>(time - start_) / static_cast<double>(fieldbox::kCyclesPerSecond);
    // A length of zero counts as done, which avoids dividing by it.
    const int percent = seconds_ > 0 ? static_cast<int>(100 * done / seconds_) : 100;
    const int step = onTerminal_ ? 1 : 10;
    // Prints only when a new step is reached: off a terminal, 19 after 10 is still step 1, while
    // 20 is step 2. The initial -1 divides to 0 there, so the first line comes at 10 %; on a
    // terminal it stays -1 and 0 % is shown.
    if (percent / step == shown_ / step || percent > 100) return;
    shown_ = percent;
    apps::complain(onTerminal_ ? "\rfieldbox-sound: %3d %% of %s" : "fieldbox-sound: %d %% of %s\n", percent,
                   minutesAndSeconds(seconds_).c_str());
  }

  // Not owned: the wrapped sink must outlive this one.
  fieldbox::AudioSink& inner_;
  double seconds_;
  std::uint64_t start_ = 0;
  int shown_ = -1;
  bool onTerminal_ = ::isatty(STDERR_FILENO) == 1;
};

struct Options {
  std::string wavPath;
  bool long_ = false;
  // Run in this order, and twice: once by lengthOf to be timed, once by main to be heard or
  // written.
  std::vector<Effect> effects;
};

// The command line, or the status to end with (--help, --version, a bad
// option).
std::optional<int> readOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (const auto status = apps::standardOption(kProgram, arg)) return status;
    // An option whose value is missing fails this test and falls to the last branch, which reports
    // it as incomplete.
    if (arg == "--wav" && i + 1 < argc) {
      options.wavPath = argv[++i];
    } else if (arg == "--long") {
      options.long_ = true;
    } else if (arg == "--gun" && i + 1 < argc) {
      fieldbox::Integer shots = 0;
      if (!parseInteger(argv[++i], shots)) return apps::badUsage(kProgram, "--gun takes a count, -32768 to 65535");
      // The count is captured by value because the effect runs long after this variable is gone.
      options.effects.emplace_back([shots] { fieldbox::GUN(shots); });
    } else if (arg == "--glissando" && i + 2 < argc) {
      fieldbox::Integer from = 0;
      fieldbox::Integer to = 0;
      if (!parseInteger(argv[i + 1], from) || !parseInteger(argv[i + 2], to)) {
        return apps::badUsage(kProgram, "--glissando takes two frequencies in Hz");
      }
      // Steps over both frequencies; the loop's own increment then moves past the option.
      i += 2;
      options.effects.emplace_back([from, to] { fieldbox::GLISSANDO(from, to); });
    } else {
      return apps::badUsage(kProgram, "unknown or incomplete option " + std::string(arg));
    }
  }
  // Depends on effects alone, so --wav or --long without an effect still gets the default three.
  if (options.effects.empty()) {
    options.effects.emplace_back([] { fieldbox::GUN(3); });
    options.effects.emplace_back([] { fieldbox::GLISSANDO(200, 2000); });
    options.effects.emplace_back([] { fieldbox::GLISSANDO(2000, 200); });
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (const auto status = readOptions(argc, argv, options)) return *status;
  const std::string& wavPath = options.wavPath;
  const std::vector<Effect>& effects = options.effects;
  const bool long_ = options.long_;

  // Measured before any sink is opened, so a refused run neither creates the WAV file nor touches
  // the sound device.
  const double seconds = lengthOf(effects);
  if (seconds > kLongSeconds && !long_) {
    // For --gun -1, 65535 shots of about 85 ms last some 5,570 seconds, which makes about 491 MB.
    const std::string what = wavPath.empty() ? std::string("plays for")
                                             : apps::formatted("would write %.0f MB to %s over",
                                                               seconds * kWavBytesPerSecond / 1e6, wavPath.c_str());
    apps::complain("fieldbox-sound: this %s %s (minutes:seconds); add --long to go ahead\n", what.c_str(),
                   minutesAndSeconds(seconds).c_str());
    return 2;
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
    // A missing device is only a warning: the effects still run and the program can end with 0.
    if (!playback->playing()) apps::complain("fieldbox-sound: no sound device; playing silently\n");
    sink = std::move(playback);
  }

  fieldbox::Speaker& speaker = fieldbox::defaultPc().speaker();
  {
    std::unique_ptr<ProgressSink> progress;
    if (seconds > kProgressSeconds) progress = std::make_unique<ProgressSink>(*sink, seconds);
    // Events go from the speaker through the progress sink to the real one, or straight there when
    // the effects are short.
    speaker.attachSink(progress ? static_cast<fieldbox::AudioSink*>(progress.get()) : sink.get());
    for (const Effect& effect : effects) effect();
    // Detached while both sinks still exist, since the progress sink dies at the end of this
    // block. Its closing newline thus comes before any message about the WAV file.
    speaker.attachSink(nullptr);
  }
  // The cast gives null for the playback sink, which has no file to finish.
  if (auto* wav = dynamic_cast<fieldbox::WavFileSink*>(sink.get())) {
    wav->close();
    // Asked again after close, so that a failure during the writing or the closing itself still
    // gives status 1.
    if (!wav->ok()) {
      apps::complain("fieldbox-sound: writing %s failed\n", wavPath.c_str());
      return 1;
    }
  }
  return 0;
}
