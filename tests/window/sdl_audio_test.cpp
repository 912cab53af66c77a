// The speaker through SDL's audio, written by SDL's disk driver: the sweep
// and the gunshot come out at the pace and the frequencies the timer and
// the port give, and sample for sample as the renderer makes them.
//
// The disk driver plays in real time, as a sound card does. On a loaded
// machine two things may happen, and each is allowed for as what it is:
// the worker kept off the processor long enough for the device to run dry,
// which then plays silence and goes on with the samples queued after (that
// silence is taken out of what was played before it is looked at); and the
// program's thread kept off it longer than the render delay, so that an
// event comes for a moment already played: it is played late, and all
// after it, every click kept (the feed counts them; with any, the sound is
// held to its clicks and their order rather than to the sample).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "fieldbox/window/sdl_audio_sink.hpp"
#include "kit/speaker_feed.hpp"
#include "support/machine_fixture.hpp"
#include "support/scratch_folder.hpp"

namespace fieldbox::window {
namespace {

namespace fs = std::filesystem;

constexpr double kRate = kSampleRate;
constexpr std::int16_t kEdgeLevel = 2000;

std::vector<std::int16_t> readSamples(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

// What was played from playedFrom on, against the rendering from
// renderedFrom on, with the zeros the rendering has no place for taken out:
// a device that ran dry played them. Anything else is kept, to differ.
std::vector<std::int16_t> withoutDrySpells(const std::vector<std::int16_t>& played, std::size_t playedFrom,
                                           const std::vector<std::int16_t>& rendered, std::size_t renderedFrom) {
  std::vector<std::int16_t> kept(played.begin(), played.begin() + static_cast<std::ptrdiff_t>(playedFrom));
  std::size_t j = renderedFrom;
  for (std::size_t i = playedFrom; i < played.size(); ++i) {
    if (j < rendered.size() && played[i] == rendered[j]) {
      ++j;
    } else if (played[i] == 0) {
      continue;
    }
    kept.push_back(played[i]);
  }
  return kept;
}

// The samples without any run of two zeros or more: the silence of a cone
// at rest, and of a device that ran dry. A sounding cone crosses zero, but
// never stays on it for two samples.
std::vector<std::int16_t> withoutSilence(const std::vector<std::int16_t>& samples) {
  std::vector<std::int16_t> kept;
  kept.reserve(samples.size());
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const bool zero = samples[i] == 0;
    const bool run = zero && ((i > 0 && samples[i - 1] == 0) || (i + 1 < samples.size() && samples[i + 1] == 0));
    if (!run) kept.push_back(samples[i]);
  }
  return kept;
}

std::size_t firstLoud(const std::vector<std::int16_t>& samples, std::size_t from) {
  for (std::size_t i = from; i < samples.size(); ++i) {
    if (std::abs(samples[i]) > kEdgeLevel) return i;
  }
  return samples.size();
}

// Where the signal crosses zero between from and to, between samples.
std::vector<double> zeroCrossings(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
  std::vector<double> at;
  for (std::size_t i = from; i + 1 < to; ++i) {
    if ((s[i] < 0) != (s[i + 1] < 0)) {
      at.push_back(static_cast<double>(i) + static_cast<double>(s[i]) / (s[i] - s[i + 1]));
    }
  }
  return at;
}

// The middle of every steep step (a click) between from and to.
std::vector<std::size_t> steps(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
  std::vector<std::size_t> at;
  std::size_t i = from;
  while (i + 1 < to) {
    if (std::abs(s[i + 1] - s[i]) < kEdgeLevel) {
      ++i;
      continue;
    }
    std::size_t steepest = i;
    while (i + 1 < to && std::abs(s[i + 1] - s[i]) >= kEdgeLevel) {
      if (std::abs(s[i + 1] - s[i]) > std::abs(s[steepest + 1] - s[steepest])) steepest = i;
      ++i;
    }
    at.push_back(steepest);
  }
  return at;
}

// Timer channel 2 in mode 3: a high half of (d + 1) / 2 ticks, a low half
// of d / 2, and a new count taken when the half running ends. The ends of
// the halves of the tone that starts at events[first], up to the time end.
std::vector<std::uint64_t> halfEnds(const std::vector<SpeakerEvent>& events, std::size_t first, std::uint64_t end) {
  std::vector<std::uint64_t> ends;
  std::uint64_t t = events[first].time;
  std::uint32_t divisor = events[first].divisor;
  std::size_t next = first + 1;
  bool high = true;
  for (;;) {
    t += (high ? (divisor + 1) / 2 : divisor / 2) * kCyclesPerTimerTick;
    if (t >= end) return ends;
    ends.push_back(t);
    high = !high;
    while (next < events.size() && events[next].time <= t && events[next].output == SpeakerOutput::retune) {
      divisor = events[next++].divisor;
    }
  }
}

double seconds(std::uint64_t cycles) { return static_cast<double>(cycles) / static_cast<double>(kCyclesPerSecond); }

class SdlSound : public test::MachineTest {
 protected:
  SdlSound() : file_(scratch_.file("sound.raw")) {
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
  }
  ~SdlSound() override { ::unsetenv("SDL_AUDIODRIVER"); }
  const test::ScratchFolder scratch_;
  fs::path file_;
};

TEST_F(SdlSound, GlissandoAndGunPlayAtTheTimersFrequenciesAndPace) {
  const SpeakerEvent start = pc.speaker().output();
  const std::uint64_t lateBefore = kit::lateEventsSoFar();
  {
    SdlAudioSink sink;
    ASSERT_TRUE(sink.playing()) << sink.failure();
    pc.speaker().attachSink(&sink);
    GLISSANDO(200, 2000);
    pc.busyWait(30000);  // about 0.1 s of quiet between the two
    GUN(1);
    pc.busyWait(30000);
    pc.speaker().attachSink(nullptr);
  }
  const bool late = kit::lateEventsSoFar() != lateBefore;
  const std::vector<std::int16_t> heard = readSamples(file_.string());
  const std::vector<SpeakerEvent>& events = pc.speaker().events();
  ASSERT_TRUE(pc.speaker().logComplete());

  // The same events rendered here: SDL played exactly these samples, with
  // nothing dropped, doubled or stretched.
  SpeakerRenderer renderer;
  std::vector<std::int16_t> rendered;
  renderer.start(start);
  for (const SpeakerEvent& event : events) renderer.apply(event, rendered);
  renderer.renderUntil(pc.speaker().now(), rendered);
  const std::size_t playedStart = firstLoud(heard, 0);
  const std::size_t renderedStart = firstLoud(rendered, 0);
  const std::vector<std::int16_t> played = withoutDrySpells(heard, playedStart, rendered, renderedStart);
  ASSERT_LT(playedStart, played.size());
  ASSERT_LT(renderedStart, rendered.size());
  if (late) {
    // Played late, and all after: every click of the shot is still there,
    // after the quiet that follows the sweep (the longest silence after it
    // began), in order and none merged with the one before.
    std::size_t quietEnd = playedStart;
    std::size_t longest = 0;
    for (std::size_t at = playedStart; at < heard.size();) {
      std::size_t end = at;
      while (end < heard.size() && heard[end] == 0) ++end;
      if (end - at > longest) {
        longest = end - at;
        quietEnd = end;
      }
      at = end + 1;
    }
    const std::vector<std::int16_t> shot =
        withoutSilence(std::vector<std::int16_t>(heard.begin() + static_cast<std::ptrdiff_t>(quietEnd), heard.end()));
    EXPECT_EQ(steps(shot, 0, shot.size()).size(), 32U) << "with events played late";
    return;
  }
  const std::size_t length = rendered.size() - renderedStart;
  ASSERT_GE(played.size() - playedStart, length);
  std::size_t differing = 0;
  for (std::size_t i = 0; i < length; ++i) differing += played[playedStart + i] != rendered[renderedStart + i];
  EXPECT_EQ(differing, 0U);

  // The sweep: every ten cycles' frequency against the one the divisors
  // give, taking each new count at the end of a half cycle as the timer
  // does.
  std::size_t toneAt = 0;
  while (events[toneAt].output != SpeakerOutput::tone) ++toneAt;
  std::size_t sweepEnd = toneAt;
  while (events[sweepEnd].output != SpeakerOutput::low) ++sweepEnd;
  const std::vector<std::uint64_t> expected = halfEnds(events, toneAt, events[sweepEnd].time);
  const double toneStart = static_cast<double>(playedStart);
  const auto sweepSamples = static_cast<std::size_t>(seconds(events[sweepEnd].time - events[toneAt].time) * kRate);
  const std::vector<double> crossings = zeroCrossings(played, playedStart, playedStart + sweepSamples);
  ASSERT_GE(crossings.size(), 300U);
  ASSERT_NEAR(static_cast<double>(crossings.size()), static_cast<double>(expected.size()), 2.0);
  std::size_t windows = 0;
  for (std::size_t k = 0; k + 20 < crossings.size() && k + 20 < expected.size(); k += 20, ++windows) {
    const double hertz = 10.0 * kRate / (crossings[k + 20] - crossings[k]);
    const double given = 10.0 / seconds(expected[k + 20] - expected[k]);
    EXPECT_NEAR(hertz / given, 1.0, 0.01)
        << "from " << (crossings[k] - toneStart) / kRate << " s: " << hertz << " Hz against " << given << " Hz";
  }
  EXPECT_GE(windows, 15U);

  // The gunshot: 32 clicks, as far apart as the port's toggles were.
  std::vector<std::uint64_t> toggles;
  for (std::size_t i = sweepEnd + 1; i < events.size(); ++i) {
    if (events[i].output == SpeakerOutput::high || events[i].output == SpeakerOutput::low) {
      if (toggles.empty() || events[i].time != toggles.back()) toggles.push_back(events[i].time);
    }
  }
  ASSERT_GE(toggles.size(), 32U);
  toggles.resize(32);
  const std::size_t shotStart = firstLoud(played, playedStart + sweepSamples + 2000);
  const std::size_t shotLength = static_cast<std::size_t>(seconds(toggles.back() - toggles.front()) * kRate) + 20;
  const std::vector<std::size_t> clicks = steps(played, shotStart - 5, shotStart + shotLength);
  ASSERT_EQ(clicks.size(), 32U);
  const double heardLength = static_cast<double>(clicks.back() - clicks.front()) / kRate;
  const double givenLength = seconds(toggles.back() - toggles.front());
  EXPECT_NEAR(heardLength / givenLength, 1.0, 0.01) << heardLength << " s against " << givenLength << " s";
  for (std::size_t i = 1; i < 32; ++i) {
    const double apart = static_cast<double>(clicks[i] - clicks[0]);
    const double given = seconds(toggles[i] - toggles[0]) * kRate;
    EXPECT_NEAR(apart, given, 1.5) << "click " << i;
  }
}

TEST_F(SdlSound, AfterALongSilenceTheNextSoundStillPlays) {
  {
    SdlAudioSink sink;
    pc.speaker().attachSink(&sink);
    pc.busyWait(200000);  // about 0.7 s: the sink rests, its device closed
    GUN(1);
    pc.busyWait(20000);
    pc.speaker().attachSink(nullptr);
  }
  // The disk driver writes a device's file afresh when it opens.
  const std::vector<std::int16_t> played = withoutSilence(readSamples(file_.string()));
  const std::size_t start = firstLoud(played, 0);
  ASSERT_LT(start, played.size());
  EXPECT_EQ(steps(played, start - 5, played.size()).size(), 32U);
}

TEST_F(SdlSound, WithoutADeviceTheSinkSaysSoAndStillTakesTheEvents) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  SdlAudioSink sink;
  EXPECT_FALSE(sink.playing());
  EXPECT_NE(sink.failure().find("no sound"), std::string::npos) << sink.failure();
  pc.speaker().attachSink(&sink);
  const Integer shots = 1;
  GUN(shots);
  pc.speaker().attachSink(nullptr);
}

}  // namespace
}  // namespace fieldbox::window
