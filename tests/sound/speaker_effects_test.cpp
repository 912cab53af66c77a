/*
 * Runs the speaker routines on an emulated PC and checks what they leave behind: the port accesses
 * in order, the tones that sounded, the time that passed and the final control byte. A test may
 * first preset the port's byte, then calls a routine and reads the emulated speaker's log.
 * accesses() flattens that log so that whole traces compare in one EXPECT_EQ, while the duration
 * tests go to the timed entries. The log gathers across calls, so tests clear it or count the sum.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <numeric>
#include <ostream>
#include <vector>

#include "fieldbox/c/sound.h"
#include "fieldbox/sound.hpp"
#include "sound/bus_trace.hpp"
#include "support/arity.hpp"
#include "support/machine_fixture.hpp"

namespace fieldbox {
namespace {

using test::divisorsLoaded;
using test::tonesSounded;
using test::waits;
using test::writesTo;
using Kind = BusEntry::Kind;
using Divisors = std::vector<std::uint32_t>;

class SoundTest : public test::MachineTest {
 protected:
  Speaker& speaker() { return pc.speaker(); }

  void glissando(Integer from, Integer to) { GLISSANDO(from, to); }
  void gun(Integer shots) { GUN(shots); }

  // The bus log without times.
  struct Access {
    Kind kind;
    std::uint16_t port;
    // For a read or write this is the byte on the port; for a wait it is the number of turns, and
    // the port is 0.
    std::uint32_t value;
    bool operator==(const Access&) const = default;
    friend void PrintTo(const Access& access, std::ostream* out) {
      *out << (access.kind == Kind::read    ? "read "
               : access.kind == Kind::write ? "write "
                                            : "wait ")
           << std::hex << access.port << ' ' << access.value;
    }
  };
  std::vector<Access> accesses() {
    std::vector<Access> list;
    for (const BusEntry& entry : speaker().bus()) list.push_back({entry.kind, entry.port, entry.value});
    return list;
  }
};

// The count comes from the function's type, so a changed signature fails here unless the table row
// changes with it.
TEST_F(SoundTest, RoutinesTakeTheirTableArgumentCounts) {
  EXPECT_ARITY(SNDON);
  EXPECT_ARITY(SNDOFF);
  EXPECT_ARITY(GLISSANDO);
  EXPECT_ARITY(GUN);
}

// --- SNDON and SNDOFF ----------------------------------------------------------------

TEST_F(SoundTest, SndonAndSndoffChangeOnlyTheGateAndDataBits) {
  // B0h has bits 0 and 1 clear and others set, so a routine that wrote a plain 3 or 0 would be
  // noticed.
  speaker().presetControl(0xB0);
  SNDON();
  EXPECT_EQ(speaker().control(), 0xB3);
  SNDOFF();
  EXPECT_EQ(speaker().control(), 0xB0);
  EXPECT_EQ(accesses(), (std::vector<Access>{{Kind::read, kPortSpeakerControl, 0xB0},
                                             {Kind::write, kPortSpeakerControl, 0xB3},
                                             {Kind::read, kPortSpeakerControl, 0xB3},
                                             {Kind::write, kPortSpeakerControl, 0xB0}}))
      << "the timer is not touched";
}

TEST_F(SoundTest, SndonAfterSndoffSoundsTheToneChannel2WasLastGiven) {
  // 1193181 / 440 is 2711 with the fraction dropped. The sweep puts the speaker back off but
  // leaves that divisor in channel 2, and so SNDON alone is enough to sound it.
  glissando(440, 440);
  EXPECT_EQ(speaker().output().output, SpeakerOutput::low) << "the speaker was off before the sweep";
  SNDON();
  EXPECT_EQ(speaker().output().output, SpeakerOutput::tone);
  EXPECT_EQ(speaker().output().divisor, 2711u);
  SNDOFF();
  SNDON();
  EXPECT_EQ(speaker().events().back().output, SpeakerOutput::tone);
  EXPECT_EQ(speaker().events().back().divisor, 2711u);
}

// --- GLISSANDO --------------------------------------------------------------------------

TEST_F(SoundTest, EqualFrequenciesPlayOneTone) {
  // 1193181 / 100 gives 11931, which is 2E9Bh: 9Bh goes out first, then 2Eh. The speaker is
  // switched on before the divisor is loaded.
  glissando(100, 100);
  EXPECT_EQ(accesses(), (std::vector<Access>{
                            {Kind::read, kPortSpeakerControl, 0x00},  // kept
                            {Kind::read, kPortSpeakerControl, 0x00},  // speaker off
                            {Kind::write, kPortSpeakerControl, 0x00},
                            {Kind::read, kPortSpeakerControl, 0x00},  // the one tone switches it on
                            {Kind::write, kPortSpeakerControl, 0x03},
                            {Kind::write, kPortTimerControl, 0xB6},
                            {Kind::write, kPortTimerChannel2, 0x9B},  // 11931, low byte first
                            {Kind::write, kPortTimerChannel2, 0x2E},
                            {Kind::read, kPortSpeakerControl, 0x03},  // speaker off
                            {Kind::write, kPortSpeakerControl, 0x00},
                            {Kind::write, kPortSpeakerControl, 0x00},  // the kept byte back
                        }));
  EXPECT_EQ(tonesSounded(speaker()), Divisors{11931});
}

TEST_F(SoundTest, DownwardSweepPlaysEveryTone) {
  // Both ends are played, so 1000 down to 990 makes 11 tones. The divisors skip 1198 and 1203
  // because each is cut to a whole number on its own: 996 Hz gives 1197.97 and 995 Hz gives
  // 1199.17.
  glissando(1000, 990);
  const Divisors expected = {1193, 1194, 1195, 1196, 1197, 1199, 1200, 1201, 1202, 1204, 1205};
  EXPECT_EQ(divisorsLoaded(speaker()), expected);
  EXPECT_EQ(tonesSounded(speaker()), expected);
  EXPECT_EQ(writesTo(speaker(), kPortTimerControl), Divisors{0xB6}) << "the mode is set by the first tone only";
}

TEST_F(SoundTest, FrequenciesBelowNineteenPassSilently) {
  // A divisor has to fit 16 bits. 1193181 / 18 is 66,287 and too large, while 1193181 / 19 is
  // 62,799, so of the 16 steps from 10 to 25 the seven from 19 up are loaded.
  glissando(10, 25);
  const Divisors loaded = divisorsLoaded(speaker());
  ASSERT_EQ(loaded.size(), 7u);
  EXPECT_EQ(loaded.front(), 62799u);
  EXPECT_EQ(loaded.back(), 1193181u / 25);
  EXPECT_EQ(tonesSounded(speaker()).front(), 62799u);
  // Nothing reaches a port between switching the speaker off and the 19 Hz
  // tone: the first nine steps return at once.
  const auto bus = accesses();
  ASSERT_GE(bus.size(), 5u);
  EXPECT_EQ(bus[3], (Access{Kind::read, kPortSpeakerControl, 0x00}));
  EXPECT_EQ(bus[4], (Access{Kind::write, kPortSpeakerControl, 0x03}));
}

// The upper six bits must hold in every write on the way, not just at the end; the lower two may
// change meanwhile but must come back. The found bytes take in all four states of those two.
TEST_F(SoundTest, EffectsLeavePort61hAsFound) {
  struct Effect {
    const char* name;
    void (*run)();
  };
  const Effect effects[] = {
      {"GLISSANDO 440 440", [] { GLISSANDO(440, 440); }},
      {"GLISSANDO 25 10", [] { GLISSANDO(25, 10); }},
      {"GLISSANDO 5 5", [] { GLISSANDO(5, 5); }},
      {"GUN 1", [] { GUN(1); }},
  };
  for (const Effect& effect : effects) {
    for (std::uint8_t found : std::initializer_list<std::uint8_t>{0x00, 0x01, 0x02, 0x03, 0x30, 0xFC, 0xFF}) {
      EmulatedPc fresh;
      setPlatform(fresh);
      fresh.speaker().presetControl(found);
      effect.run();
      EXPECT_EQ(fresh.speaker().control(), found) << effect.name << " found " << int{found};
      for (std::uint32_t written : writesTo(fresh.speaker(), kPortSpeakerControl)) {
        EXPECT_EQ(written & 0xFCu, found & 0xFCu) << effect.name << ": only bits 0 and 1 change";
      }
      // fresh ends with this pass; the fixture's pc must be in force again before that.
      setPlatform(pc);
    }
  }
}

TEST_F(SoundTest, SweepOverARunningSpeakerLeavesItSoundingTheLastTone) {
  // With bits 0 and 1 set beforehand, the closing write switches the speaker on again after the
  // sweep has switched it off. Channel 2 still holds the last divisor, 1193181 / 442 = 2699, and
  // that is what sounds.
  speaker().presetControl(0x03);
  glissando(440, 442);
  EXPECT_EQ(speaker().control(), 0x03);
  EXPECT_EQ(speaker().output().output, SpeakerOutput::tone);
  EXPECT_EQ(speaker().divisor(), 1193181u / 442);
}

// The direction is chosen on the signed values, the divisor is worked out on the unsigned ones.
// From -2 to 2 therefore goes up through 65534, 65535, 0, 1 and 2, and 1193181 / 65535 gives the
// 18 seen.
TEST_F(SoundTest, NegativeFrequenciesAreHighUnsignedTones) {
  struct Case {
    Integer from;
    Integer to;
    Divisors divisors;
  };
  const Case cases[] = {
      {-32768, -32768, {36}},                                // 32,768 Hz
      {-1, -1, {18}},                                        // 65,535 Hz
      {-2, 2, {18, 18}},                                     // upward as signed: 65,534, 65,535, then 0 to 2 pass
      {-3, 0, {18, 18, 18}},  {20, -1, {59659, 62799, 18}},  // downward: 20, 19, then 18 to 0 pass, then 65,535
  };
  for (const Case& c : cases) {
    speaker().clearLog();
    glissando(c.from, c.to);
    EXPECT_EQ(divisorsLoaded(speaker()), c.divisors) << c.from << " to " << c.to;
  }
}

TEST_F(SoundTest, WidestSweepEnds) {
  // Covers each 16-bit value once, and the last step stands at the top of the signed range, where
  // a 16-bit counter cannot go one higher to end the loop. The sum below agrees with the one-tone
  // trace: 1 + 2 + 3 + 2 + 2 + 1 = 11.
  glissando(-32768, 32767);
  // 65,536 steps, of which 0 to 18 Hz touch nothing: one read and two
  // divisor writes per tone, two more writes for the first, and the
  // kept read, two speaker-offs and the closing write around them.
  EXPECT_EQ(speaker().accessCount(), 1u + 2u + (65536u - 19u) * 3u + 2u + 2u + 1u);
  EXPECT_EQ(speaker().control(), 0x00);
}

TEST_F(SoundTest, SweepStepLastsSomewhatUnderATenthOfAMillisecond) {
  glissando(1000, 1999);
  const double microsecondsPerStep = static_cast<double>(speaker().now()) / kCyclesPerSecond * 1e6 / 1000.0;
  EXPECT_GT(microsecondsPerStep, 50.0);
  EXPECT_LT(microsecondsPerStep, 100.0);
}

// --- GUN ------------------------------------------------------------------------------------

TEST_F(SoundTest, GunWithNoShotsTouchesNoPort) {
  gun(0);
  EXPECT_EQ(speaker().accessCount(), 0u);
  EXPECT_TRUE(speaker().bus().empty());
  EXPECT_EQ(speaker().now(), 0u);
}

TEST_F(SoundTest, GunPlaysIdenticalShotsAndRestoresThePort) {
  speaker().presetControl(0x4B);  // gate and data on: the speaker is sounding
  gun(3);
  const auto bus = accesses();
  // The kept read and the closing write around three shots of a read,
  // 32 flips each followed by a wait, a closing write and the pause.
  constexpr std::size_t kShot = 1 + 32 * 2 + 2;
  ASSERT_EQ(bus.size(), 1 + 3 * kShot + 1);
  EXPECT_EQ(bus.front(), (Access{Kind::read, kPortSpeakerControl, 0x4B}));
  EXPECT_EQ(bus.back(), (Access{Kind::write, kPortSpeakerControl, 0x4B}));
  EXPECT_EQ(speaker().control(), 0x4B);

  // Cuts shot n out of the trace, past the kept read at index 0: with 67 entries a shot, shot 1 is
  // entries 68 to 134.
  const auto shot = [&](std::size_t n) {
    return std::vector<Access>(bus.begin() + static_cast<std::ptrdiff_t>(1 + n * kShot),
                               bus.begin() + static_cast<std::ptrdiff_t>(1 + (n + 1) * kShot));
  };
  // Each shot reads the port afresh: the first finds the caller's byte,
  // the others the byte the shot before left, with both bits clear.
  const std::vector<Access> first = shot(0);
  EXPECT_EQ(first[0], (Access{Kind::read, kPortSpeakerControl, 0x4B}));
  for (std::size_t n : {1u, 2u}) {
    const std::vector<Access> later = shot(n);
    EXPECT_EQ(later[0], (Access{Kind::read, kPortSpeakerControl, 0x48}));
    EXPECT_TRUE(std::equal(later.begin() + 1, later.end(), first.begin() + 1)) << "shot " << n;
  }

  // The gate stays off; bit 1 flips from 0 on every click and ends at 0.
  for (std::size_t click = 0; click < 32; ++click) {
    // Within a shot the flips sit at odd indexes and their waits right after them: click 0 is
    // entries 1 and 2, click 31 is 63 and 64.
    const Access& write = first[1 + 2 * click];
    EXPECT_EQ(write, (Access{Kind::write, kPortSpeakerControl, click % 2 == 0 ? 0x4Au : 0x48u})) << click;
  }
  EXPECT_EQ(first[kShot - 2], (Access{Kind::write, kPortSpeakerControl, 0x48}));
  EXPECT_EQ(first[kShot - 1], (Access{Kind::wait, 0, 0x4000}));

  Divisors delays;
  for (std::size_t click = 0; click < 32; ++click) delays.push_back(first[2 + 2 * click].value);
  EXPECT_EQ(Divisors(delays.begin(), delays.begin() + 5), (Divisors{123, 159, 219, 366, 127}));
  EXPECT_EQ(std::accumulate(delays.begin(), delays.end(), 0u), 7633u);
  for (std::uint32_t delay : delays) {
    EXPECT_GE(delay, 10u);
    EXPECT_LE(delay, 511u);
  }
  EXPECT_EQ(speaker().turnsWaited(), 3u * (7633u + 16384u));
  EXPECT_TRUE(writesTo(speaker(), kPortTimerControl).empty());
  EXPECT_TRUE(writesTo(speaker(), kPortTimerChannel2).empty());
}

TEST_F(SoundTest, GunClicksTheConeWithoutTheTimer) {
  gun(1);
  // From an off speaker 32 flips give 16 highs and 16 lows. The writes that end the shot and the
  // routine repeat a byte already there and add no event.
  std::size_t highs = 0;
  for (const SpeakerEvent& event : speaker().events()) {
    EXPECT_NE(event.output, SpeakerOutput::tone);
    if (event.output == SpeakerOutput::high) ++highs;
  }
  EXPECT_EQ(highs, 16u);
  EXPECT_EQ(speaker().events().size(), 32u);
}

TEST_F(SoundTest, ShotLastsAbout27MillisecondsOfClicksAnd58OfSilence) {
  gun(1);
  const auto& bus = speaker().bus();
  const auto seconds = [](std::uint64_t cycles) { return static_cast<double>(cycles) / kCyclesPerSecond; };
  // Counted from the end: the closing write, the pause, then this one. An entry bears the time it
  // begins, so the pause lasts until the closing write's time. 16,384 turns take 58.4 ms, and 7633
  // turns at that rate take the 27.2 ms expected of the clicks.
  const std::uint64_t clicksEnd = bus[bus.size() - 3].time;  // the write that ends the clicks
  EXPECT_NEAR(seconds(clicksEnd - bus[1].time) * 1000.0, 27.2, 1.0);
  EXPECT_NEAR(seconds(bus.back().time - bus[bus.size() - 2].time) * 1000.0, 58.4, 0.5);
}

TEST_F(SoundTest, NegativeShotsCountAsUnsigned) {
  // -1 is 65535 as unsigned. Waits are not counted as accesses, so a shot adds 34: one read, 32
  // flips and a closing write.
  gun(-1);
  EXPECT_EQ(speaker().turnsWaited(), 65535ull * (7633u + 16384u));
  EXPECT_EQ(speaker().accessCount(), 1u + 65535u * 34u + 1u);
  EXPECT_EQ(speaker().control(), 0x00);
}

// --- the C binding ---------------------------------------------------------------------------

TEST_F(SoundTest, CBindingReachesTheSameRoutines) {
  std::int16_t from = 1000;
  std::int16_t to = 990;
  ::GLISSANDO(&from, &to);
  EXPECT_EQ(divisorsLoaded(speaker()).size(), 11u);
  ::SNDON();
  EXPECT_EQ(speaker().control(), 0x03);
  ::SNDOFF();
  EXPECT_EQ(speaker().control(), 0x00);
  speaker().clearLog();
  std::int16_t shots = 2;
  ::GUN(&shots);
  EXPECT_EQ(waits(speaker()).size(), 2u * 33u);
  EXPECT_EQ(from, 1000);
  EXPECT_EQ(to, 990);
  EXPECT_EQ(shots, 2);
}

}  // namespace
}  // namespace fieldbox
