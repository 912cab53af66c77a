// The effects as sound: rendered to a WAV file and measured, and played
// through the host's sound device where there is one.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "fieldbox/emulated/audio.hpp"
#include "fieldbox/sound.hpp"
#include "kit/speaker_feed.hpp"
#include "support/machine_fixture.hpp"

#if FIELDBOX_TEST_PLAYBACK
#include <signal.h>
#include <unistd.h>

#include <filesystem>

#include "fieldbox/console/playback_sink.hpp"
#include "support/scratch_folder.hpp"
#endif

namespace fieldbox {
namespace {

// Zero crossings over a stretch of samples, as a frequency.
double crossingFrequency(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to) {
  to = std::min(to, samples.size());
  int crossings = 0;
  int last = 0;
  for (std::size_t i = from; i < to; ++i) {
    const int sign = samples[i] > 0 ? 1 : (samples[i] < 0 ? -1 : 0);
    if (sign != 0 && last != 0 && sign != last) ++crossings;
    if (sign != 0) last = sign;
  }
  return crossings / 2.0 * kSampleRate / static_cast<double>(to - from);
}

// The largest jump from one sample to the next: clicks jump, while the
// filter's slow settling after them is no sound.
int steepest(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to) {
  int jump = 0;
  for (std::size_t i = std::max<std::size_t>(from, 1); i < std::min(to, samples.size()); ++i) {
    jump = std::max(jump, std::abs(samples[i] - samples[i - 1]));
  }
  return jump;
}

std::size_t sampleAt(double seconds) { return static_cast<std::size_t>(seconds * kSampleRate); }

class RenderingTest : public test::MachineTest {
 protected:
  // Runs `effect` with a WAV sink attached and reads the file back.
  template <typename Effect>
  std::vector<std::int16_t> record(const std::string& name, Effect effect) {
    const std::string path = scratch_.file(name + ".wav");
    {
      WavFileSink sink(path);
      EXPECT_TRUE(sink.ok());
      pc.speaker().attachSink(&sink);
      effect();
      pc.speaker().attachSink(nullptr);
      sink.close();
    }
    const WavContents wav = readWavFile(path);
    EXPECT_EQ(wav.sampleRate, kSampleRate);
    return wav.samples;
  }

  const test::ScratchFolder scratch_;
};

TEST_F(RenderingTest, ToneLeftByASweepSoundsAtItsFrequency) {
  const auto samples = record("sndon_440", [&] {
    GLISSANDO(440, 440);
    SNDON();
    pc.busyWait(static_cast<std::uint32_t>(kCyclesPerSecond / kCyclesPerTurn));  // about a second
    SNDOFF();
  });
  ASSERT_GT(samples.size(), sampleAt(0.99));
  EXPECT_NEAR(crossingFrequency(samples, sampleAt(0.1), sampleAt(0.95)), 1193181.0 / 2711, 1.0);
}

TEST_F(RenderingTest, SweepRisesFromItsFirstToItsLastFrequency) {
  const auto samples = record("glissando", [] { GLISSANDO(200, 4000); });
  // 3,801 steps of about 80 microseconds.
  const double seconds = static_cast<double>(samples.size()) / kSampleRate;
  ASSERT_NEAR(seconds, 3801 * 80e-6, 0.05);
  const double early = crossingFrequency(samples, 0, sampleAt(0.05));
  const double late = crossingFrequency(samples, samples.size() - sampleAt(0.05), samples.size());
  EXPECT_LT(early, 900.0);
  EXPECT_GT(late, 3000.0);
  EXPECT_LT(late, 4100.0);
}

TEST_F(RenderingTest, ShotIsClicksThenSilence) {
  const auto samples = record("gun", [] { GUN(2); });
  const double shot = (7633.0 + 16384.0) * kCyclesPerTurn / kCyclesPerSecond;  // about 86 ms
  EXPECT_NEAR(static_cast<double>(samples.size()) / kSampleRate, 2 * shot, 0.003);
  for (int n = 0; n < 2; ++n) {
    const double start = n * shot;
    EXPECT_GT(steepest(samples, sampleAt(start), sampleAt(start + 0.027)), 5'000) << "clicks of shot " << n;
    EXPECT_LT(steepest(samples, sampleAt(start + 0.029), sampleAt(start + shot - 0.001)), 50) << "pause of shot " << n;
  }
}

#if FIELDBOX_TEST_PLAYBACK
// A device that does not open leaves the sink silent, and the machine is
// still held to real time. (A named device that cannot exist: the user's
// default one would make the tests audible.)
TEST_F(RenderingTest, PlaybackSinkWithoutADeviceIsSilentAndPacesTheMachine) {
  console::PlaybackSink sink("fieldbox-no-such-device");
  EXPECT_FALSE(sink.playing());
  const auto before = HostClock::now();
  pc.speaker().attachSink(&sink);
  GUN(1);
  SNDON();
  GLISSANDO(400, 600);
  SNDOFF();
  pc.speaker().attachSink(nullptr);
  // A shot lasts about 86 ms on the original: it may not end sooner.
  EXPECT_GE(HostClock::now() - before, std::chrono::milliseconds(80));
  EXPECT_EQ(pc.speaker().control(), 0x00);
}

// ALSA's null device takes samples and discards them: where it exists, the
// worker renders and writes all the way.
TEST_F(RenderingTest, PlaybackSinkWritesToADeviceThatOpens) {
  console::PlaybackSink sink("null");
  if (!sink.playing()) GTEST_SKIP() << "no ALSA null device";
  const auto before = HostClock::now();
  pc.speaker().attachSink(&sink);
  const std::uint64_t start = pc.speaker().now();
  GLISSANDO(400, 400);
  SNDON();
  pc.busyWait(static_cast<std::uint32_t>(kCyclesPerSecond / 10 / kCyclesPerTurn));
  SNDOFF();
  GUN(1);
  const std::uint64_t played = pc.speaker().now() - start;
  pc.speaker().attachSink(nullptr);
  // A device that takes the samples holds the program to their pace: the
  // sound cannot have gone by faster than it plays, less the ring's lead.
  const auto playedFor = std::chrono::nanoseconds(played * 1'000'000'000 / kCyclesPerSecond);
  EXPECT_GE(HostClock::now() - before, playedFor - std::chrono::milliseconds(50));
  EXPECT_TRUE(sink.playing());
}

// The worker takes none of the program's signals, so the terminal's
// handlers run on the program's thread, between its writes to the screen.
TEST_F(RenderingTest, PlaybackWorkerBlocksTheProgramsSignals) {
  console::PlaybackSink sink("null");
  if (!sink.playing()) GTEST_SKIP() << "no ALSA null device";
  // A thread being created has every signal blocked until it starts: by
  // the end of 50 ms of sound the worker has long been rendering.
  pc.speaker().attachSink(&sink);
  pc.busyWait(static_cast<std::uint32_t>(kCyclesPerSecond / 20 / kCyclesPerTurn));
  pc.speaker().attachSink(nullptr);
  const std::string self = std::to_string(::getpid());
  int workers = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    if (task.path().filename() == self) continue;
    // The sound worker by its name: a sanitizer's threads are none of ours.
    std::ifstream name(task.path() / "comm");
    std::string comm;
    std::getline(name, comm);
    if (comm != kit::kSoundWorkerName) continue;
    std::ifstream status(task.path() / "status");
    std::string line;
    while (std::getline(status, line) && line.rfind("SigBlk:", 0) != 0) {
    }
    const unsigned long long blocked = std::stoull(line.substr(7), nullptr, 16);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT, SIGWINCH}) {
      EXPECT_NE(blocked & (1ull << (signal - 1)), 0u) << "signal " << signal;
    }
    EXPECT_EQ(blocked & (1ull << (SIGSEGV - 1)), 0u) << "faults stay deliverable";
    ++workers;
  }
  EXPECT_GE(workers, 1);
}

// ALSA's file device keeps what reaches it: a sink closed as soon as the
// program detaches must still play everything up to the detach, though it
// renders a little behind the program.
TEST_F(RenderingTest, PlaybackSinkClosedAtTheDetachPlaysToTheEnd) {
  const std::string path = scratch_.file("playback_tail.raw");
  std::uint64_t played = 0;
  {
    console::PlaybackSink sink("file:'" + path + "',raw");
    if (!sink.playing()) GTEST_SKIP() << "no ALSA file device";
    pc.speaker().attachSink(&sink);
    const std::uint64_t start = pc.speaker().now();
    GLISSANDO(400, 400);
    SNDON();
    pc.busyWait(static_cast<std::uint32_t>(kCyclesPerSecond / 10 / kCyclesPerTurn));
    SNDOFF();
    played = pc.speaker().now() - start;
    pc.speaker().attachSink(nullptr);
  }
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  ASSERT_TRUE(file.is_open());
  const auto samples = static_cast<std::uint64_t>(file.tellg()) / sizeof(std::int16_t);
  EXPECT_GE(samples + 2, played * kSampleRate / kCyclesPerSecond);
  file.close();
  (void)std::remove(path.c_str());
}
#endif

}  // namespace
}  // namespace fieldbox
