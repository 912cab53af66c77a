// The front end's sound opens its device at the speaker's first change,
// starting it there with the output the speaker had until then.
#include "frontend/first_sound_sink.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "fieldbox/emulated_pc.hpp"
#include "fieldbox/sound.hpp"
#include "support/machine_fixture.hpp"

namespace fieldbox::test {
namespace {

// What the opened device was told. The record lives outside the device because the sink under test
// owns that through a unique_ptr, and the tests still have to read it.
struct Told {
  std::vector<SpeakerEvent> attached;
  std::vector<HostClock::time_point> hostTimes;
  std::vector<SpeakerEvent> changes;
  unsigned detaches = 0;
};

class TellingSink final : public AudioSink {
 public:
  explicit TellingSink(Told& told) : told_(told) {}
  void attached(const SpeakerEvent& current, HostClock::time_point hostTime) override {
    told_.attached.push_back(current);
    told_.hostTimes.push_back(hostTime);
  }
  void changed(const SpeakerEvent& event) override { told_.changes.push_back(event); }
  void detached(std::uint64_t) override { ++told_.detaches; }

 private:
  Told& told_;
};

TEST(FirstSoundSink, OpensAtTheFirstChangeAndStartsThere) {
  Told told;
  unsigned opens = 0;
  frontend::FirstSoundSink sink([&]() -> std::unique_ptr<AudioSink> {
    ++opens;
    return std::make_unique<TellingSink>(told);
  });
  const auto start = HostClock::now();
  SpeakerEvent rest;
  rest.time = 1000;
  sink.attached(rest, start);
  // Time passing without a change must not open the device.
  sink.reached(5000);
  EXPECT_EQ(opens, 0U);

  // The tone starts exactly one second of machine time after the sink was attached at cycle 1000.
  SpeakerEvent tone{kCyclesPerSecond + 1000, SpeakerOutput::tone, 2712};
  sink.changed(tone);
  ASSERT_EQ(opens, 1U);
  ASSERT_EQ(told.attached.size(), 1U);
  // The device is attached with the old output but at the time of the change. Its host time moves
  // by the same distance: (kCyclesPerSecond + 1000) - 1000 cycles, one second after start.
  SpeakerEvent before = rest;
  before.time = tone.time;
  EXPECT_EQ(told.attached[0], before);
  EXPECT_EQ(told.hostTimes[0], start + durationOf(kCyclesPerSecond));
  EXPECT_EQ(told.changes, (std::vector<SpeakerEvent>{tone}));

  SpeakerEvent quiet{tone.time + 10, SpeakerOutput::low, 0};
  sink.changed(quiet);
  sink.detached(quiet.time + 10);
  EXPECT_EQ(opens, 1U);
  EXPECT_EQ(told.changes.size(), 2U);
  EXPECT_EQ(told.detaches, 1U);
}

TEST(FirstSoundSink, ADeviceThatDoesNotOpenIsTriedOnce) {
  unsigned opens = 0;
  frontend::FirstSoundSink sink([&]() -> std::unique_ptr<AudioSink> {
    ++opens;
    // A null result means that no device could be had. The second change below must not ask again,
    // so opens stays at 1.
    return nullptr;
  });
  sink.attached({}, HostClock::now());
  sink.changed({10, SpeakerOutput::high, 0});
  sink.changed({20, SpeakerOutput::low, 0});
  EXPECT_EQ(opens, 1U);
  EXPECT_FALSE(sink.opened());
}

// On the machine: the effects run through it and a silent program never
// opens anything.
TEST(FirstSoundSink, OnTheMachineASoundOpensItAndSilenceDoesNot) {
  EmulatedPc pc;
  setPlatform(pc);
  Told told;
  unsigned opens = 0;
  frontend::FirstSoundSink sink([&]() -> std::unique_ptr<AudioSink> {
    ++opens;
    return std::make_unique<TellingSink>(told);
  });
  pc.speaker().attachSink(&sink);
  // Machine time advances here with the speaker left alone.
  pc.busyWait(1000);
  EXPECT_EQ(opens, 0U);
  GLISSANDO(400, 410);
  // Detaching gives the one detach counted below, and leaves the speaker with no pointer to the
  // local sink once the test ends.
  pc.speaker().attachSink(nullptr);
  restoreDefaultPlatform();
  EXPECT_EQ(opens, 1U);
  EXPECT_FALSE(told.changes.empty());
  EXPECT_EQ(told.detaches, 1U);
}

}  // namespace
}  // namespace fieldbox::test
