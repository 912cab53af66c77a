/*
 * Drives the PC speaker of an emulated machine through its timer and control ports and checks what
 * comes out. Port writes and busy waits advance emulated time; the speaker turns them into a bus
 * log and a list of timed output events. An attached sink receives those events, and one that
 * plays in real time also ties emulated time to a host clock. The rendering tests bypass the
 * machine and feed events straight to the renderer, then measure the samples. Loading the timer,
 * opening the port and attaching a sink happen in different orders, since the order decides which
 * events appear.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "fieldbox/emulated/audio.hpp"
#include "fieldbox/emulated_pc.hpp"
#include "support/scratch_folder.hpp"

namespace fieldbox {
namespace {

using Out = SpeakerOutput;

// Counter 2, low then high byte, mode 3, binary.
void loadTone(EmulatedPc& pc, std::uint16_t divisor) {
  pc.portWrite(kPortTimerControl, 0xB6);
  // The control word announces low byte then high byte, so the order here must match it: 2711 is
  // 0x0A97, sent as 0x97 and then 0x0A.
  pc.portWrite(kPortTimerChannel2, static_cast<std::uint8_t>(divisor & 0xFF));
  pc.portWrite(kPortTimerChannel2, static_cast<std::uint8_t>(divisor >> 8));
}

// Drops times and divisors, so a test can compare just the order of the output kinds.
std::vector<Out> outputs(const Speaker& speaker) {
  std::vector<Out> kinds;
  for (const SpeakerEvent& event : speaker.events()) kinds.push_back(event.output);
  return kinds;
}

// --- the timer and the port ------------------------------------------------------

TEST(Speaker, SoundsChannel2OnlyWhileGateAndDataAreBothSet) {
  EmulatedPc pc;
  loadTone(pc, 2711);
  EXPECT_TRUE(pc.speaker().counting());
  EXPECT_EQ(pc.speaker().divisor(), 2711u);
  EXPECT_TRUE(pc.speaker().events().empty()) << "the cone is at rest while bit 1 is 0";

  // The count was loaded while the cone was at rest, so opening gate and data together logs one
  // tone that already carries the divisor.
  pc.portWrite(kPortSpeakerControl, 0x03);
  ASSERT_EQ(pc.speaker().events().size(), 1u);
  EXPECT_EQ(pc.speaker().events()[0].output, Out::tone);
  EXPECT_EQ(pc.speaker().events()[0].divisor, 2711u);
  EXPECT_NEAR(pc.speaker().events()[0].frequency(), 440.1, 0.05);

  pc.portWrite(kPortSpeakerControl, 0x02);  // gate off: the cone follows bit 1, held out
  pc.portWrite(kPortSpeakerControl, 0x00);
  pc.portWrite(kPortSpeakerControl, 0x01);  // gate alone: still at rest
  pc.portWrite(kPortSpeakerControl, 0x03);  // the gate rises again: the wave restarts
  // Five port writes but four events: 0x01 changes the gate while the cone stays at rest, so it
  // logs nothing.
  EXPECT_EQ(outputs(pc.speaker()), (std::vector<Out>{Out::tone, Out::high, Out::low, Out::tone}));
  EXPECT_EQ(pc.portRead(kPortSpeakerControl), 0x03);
}

TEST(Speaker, ControlWordHoldsTheOutputHighUntilACountIsLoaded) {
  EmulatedPc pc;
  pc.portWrite(kPortSpeakerControl, 0x03);  // nothing programmed yet: a steady level
  // A control word puts the output high, and the cone is already held high, so no event is added.
  pc.portWrite(kPortTimerControl, 0xB6);
  EXPECT_FALSE(pc.speaker().counting());
  // Half a count must not start the wave: 11931 is 0x2E9B, and the event list still holds one
  // entry until 0x2E arrives.
  pc.portWrite(kPortTimerChannel2, 0x9B);  // 11931, low byte first
  EXPECT_TRUE(pc.speaker().events().size() == 1);
  pc.portWrite(kPortTimerChannel2, 0x2E);
  // 0x04A9 is 1193. No control word comes first, so the counter keeps running and the change is
  // logged as a retune, not a new tone.
  pc.portWrite(kPortTimerChannel2, 0xA9);  // a new count while counting: a retune
  pc.portWrite(kPortTimerChannel2, 0x04);
  const auto& events = pc.speaker().events();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].output, Out::high);
  EXPECT_EQ(events[1].output, Out::tone);
  EXPECT_EQ(events[1].divisor, 11931u);
  EXPECT_EQ(events[2].output, Out::retune);
  EXPECT_EQ(events[2].divisor, 1193u);
  EXPECT_EQ(pc.speaker().timerMode(), 3);
}

TEST(Speaker, CountOrdersZeroCountsAndBcd) {
  struct Case {
    std::uint8_t controlWord;
    std::vector<std::uint8_t> bytes;
    std::uint32_t divisor;
  };
  // Bits 4 and 5 of the control word choose the bytes expected, bits 1 to 3 the mode, and bit 0
  // BCD. With 0xA6 the single byte is the high one, so 0x12 gives 0x1200. With 0xB7 the bytes
  // 0x34, 0x12 form 0x1234, whose digits are read as decimal 1234.
  const Case cases[] = {
      {0xB6, {0x00, 0x00}, 65536},  // 0 is the largest count
      {0x96, {0x40}, 0x40},         // low byte only
      {0xA6, {0x12}, 0x1200},       // high byte only
      {0xB7, {0x34, 0x12}, 1234},   // BCD
      {0xB7, {0x00, 0x00}, 10000},  // 0 in BCD
      {0xBE, {0x10, 0x00}, 16},     // mode 7 is mode 3
  };
  for (const Case& c : cases) {
    EmulatedPc pc;
    // Opened before the count is loaded, so a tone as the last event shows that loading the count
    // started it.
    pc.portWrite(kPortSpeakerControl, 0x03);
    pc.portWrite(kPortTimerControl, c.controlWord);
    for (std::uint8_t byte : c.bytes) pc.portWrite(kPortTimerChannel2, byte);
    EXPECT_EQ(pc.speaker().divisor(), c.divisor) << std::hex << int{c.controlWord};
    EXPECT_EQ(pc.speaker().timerMode(), 3);
    EXPECT_EQ(pc.speaker().events().back().output, Out::tone) << std::hex << int{c.controlWord};
  }
}

TEST(Speaker, OtherCountersLatchesAndModesMakeNoTone) {
  EmulatedPc pc;
  loadTone(pc, 1000);
  pc.portWrite(kPortSpeakerControl, 0x03);
  pc.portWrite(kPortTimerControl, 0x36);  // counter 0
  pc.portWrite(kPortTimerControl, 0x76);  // counter 1
  // The access bits are 00, which latches the count for reading and leaves the counter's
  // programming alone; any other control word for counter 2 would stop the tone.
  pc.portWrite(kPortTimerControl, 0x80);  // latch counter 2
  EXPECT_EQ(pc.speaker().divisor(), 1000u);
  EXPECT_EQ(outputs(pc.speaker()), std::vector<Out>{Out::tone});

  // The control word ends the tone by holding the output high, and the count of 16 that follows
  // adds no event.
  pc.portWrite(kPortTimerControl, 0xB4);  // mode 2: a pulse train, not sounded
  pc.portWrite(kPortTimerChannel2, 0x10);
  pc.portWrite(kPortTimerChannel2, 0x00);
  EXPECT_EQ(outputs(pc.speaker()), (std::vector<Out>{Out::tone, Out::high}));
}

TEST(Speaker, PortKeepsItsOtherBitsAndAPresetIsNotAnAccess) {
  EmulatedPc pc;
  pc.speaker().presetControl(0xB0);
  EXPECT_EQ(pc.speaker().accessCount(), 0u);
  EXPECT_EQ(pc.portRead(kPortSpeakerControl), 0xB0);
  // Bits 0 and 1 are clear in 0xFC, so the other six bits can change and read back without moving
  // the cone.
  pc.portWrite(kPortSpeakerControl, 0xFC);
  EXPECT_EQ(pc.portRead(kPortSpeakerControl), 0xFC);
  EXPECT_TRUE(pc.speaker().events().empty());
}

// --- the time base and the log -----------------------------------------------------

TEST(Speaker, TimeAdvancesByAccessesAndTurnsAndIsLogged) {
  EmulatedPc pc;
  pc.portWrite(kPortSpeakerControl, 0x02);
  pc.busyWait(100);
  (void)pc.portRead(kPortSpeakerControl);
  // Each entry is stamped with the time before its own cost is added: the first write at 0, the
  // wait one access later, the read after the 100 turns. That is why now() below counts two
  // accesses while the last stamp counts one.
  const std::vector<BusEntry> expected = {
      {0, BusEntry::Kind::write, kPortSpeakerControl, 0x02},
      {kCyclesPerPortAccess, BusEntry::Kind::wait, 0, 100},
      {kCyclesPerPortAccess + 100 * kCyclesPerTurn, BusEntry::Kind::read, kPortSpeakerControl, 0x02},
  };
  EXPECT_EQ(pc.speaker().bus(), expected);
  EXPECT_EQ(pc.speaker().now(), 2 * kCyclesPerPortAccess + 100 * kCyclesPerTurn);
  EXPECT_EQ(pc.speaker().turnsWaited(), 100u);
  EXPECT_EQ(pc.speaker().events(), (std::vector<SpeakerEvent>{{0, Out::high, 0}}));
  // A turn is about 3.6 microseconds.
  EXPECT_NEAR(static_cast<double>(kCyclesPerTurn) / kCyclesPerSecond * 1e6, 3.56, 0.05);
}

TEST(Speaker, LogsStopAtTheirCapacityButCountingGoesOn) {
  EmulatedPc pc;
  // Each call logs one entry, so the last ten find the log full; they are dropped from it but
  // still add to turnsWaited().
  for (std::size_t i = 0; i < Speaker::kLogCapacity + 10; ++i) pc.busyWait(1);
  EXPECT_EQ(pc.speaker().bus().size(), Speaker::kLogCapacity);
  EXPECT_FALSE(pc.speaker().logComplete());
  EXPECT_EQ(pc.speaker().turnsWaited(), Speaker::kLogCapacity + 10);
  pc.speaker().clearLog();
  EXPECT_TRUE(pc.speaker().logComplete());
  EXPECT_TRUE(pc.speaker().bus().empty());
}

// --- sinks and pacing -------------------------------------------------------------

class RecordingSink : public AudioSink {
 public:
  explicit RecordingSink(bool realTime) : realTime_(realTime) {}
  // The state at attachment goes into the same list as later changes, so events[0] is what was
  // sounding when the sink came in.
  void attached(const SpeakerEvent& current, HostClock::time_point hostTime) override {
    events.push_back(current);
    anchor = hostTime;
  }
  void changed(const SpeakerEvent& event) override { events.push_back(event); }
  void reached(std::uint64_t time) override { lastReached = time; }
  void detached(std::uint64_t time) override { detachedAt = time; }
  bool playsInRealTime() const override { return realTime_; }

  std::vector<SpeakerEvent> events;
  HostClock::time_point anchor;
  std::uint64_t lastReached = 0;
  std::uint64_t detachedAt = 0;

 private:
  bool realTime_;
};

TEST(Speaker, SinkSeesTheStateAtAttachmentThenEveryChange) {
  EmulatedPc pc;
  loadTone(pc, 2711);
  pc.portWrite(kPortSpeakerControl, 0x03);
  RecordingSink sink(false);
  pc.speaker().attachSink(&sink);
  ASSERT_EQ(sink.events.size(), 1u);
  EXPECT_EQ(sink.events[0].output, Out::tone);
  EXPECT_EQ(sink.events[0].divisor, 2711u);
  pc.busyWait(10);
  EXPECT_EQ(sink.lastReached, pc.speaker().now());
  pc.portWrite(kPortSpeakerControl, 0x00);
  EXPECT_EQ(sink.events.back().output, Out::low);
  // Attaching null detaches the sink and gives it the final time. The sink is declared after the
  // machine and so is destroyed first; detaching here keeps the speaker from holding a pointer to
  // it.
  pc.speaker().attachSink(nullptr);
  EXPECT_EQ(sink.detachedAt, pc.speaker().now());
}

// A host clock that moves only when the speaker sleeps on it or the test
// says so.
class ScriptedPaceClock final : public PaceClock {
 public:
  HostClock::time_point now() const override { return now_; }
  // The maximum keeps the clock from going backwards: sleeping until a moment already past returns
  // at once and changes nothing.
  void sleepUntil(HostClock::time_point moment) override { now_ = std::max(now_, moment); }
  void advance(HostClock::duration by) { now_ += by; }

 private:
  HostClock::time_point now_ = HostClock::time_point{} + std::chrono::hours(1);
};

TEST(Speaker, RealTimeSinkHoldsEmulatedTimeToTheHostClock) {
  EmulatedPc pc;
  ScriptedPaceClock clock;
  pc.speaker().useClock(&clock);
  RecordingSink sink(true);
  const auto before = clock.now();
  pc.speaker().attachSink(&sink);
  // About 50 ms of turns: the machine may not finish sooner.
  const std::uint32_t turns = static_cast<std::uint32_t>(kCyclesPerSecond / 20 / kCyclesPerTurn);
  pc.busyWait(turns);
  // Only the speaker's sleeps can have moved this clock, so the difference is the time it waited.
  // The bound sits 3 ms under the 50 ms of turns, leaving room for emulated time to run slightly
  // ahead.
  EXPECT_GE(clock.now() - before, std::chrono::milliseconds(47));

  // Host time spent away from the speaker passes on it too.
  clock.advance(std::chrono::milliseconds(60));
  // Taken before the write, because the write is what brings emulated time up to the 60 ms that
  // passed on the host; its event must carry the later time.
  const std::uint64_t beforeAccess = pc.speaker().now();
  pc.portWrite(kPortSpeakerControl, 0x02);
  EXPECT_GE(sink.events.back().time, beforeAccess + kCyclesPerSecond * 50 / 1000);
  pc.speaker().attachSink(nullptr);
}

// --- rendering ----------------------------------------------------------------------

// Sign changes per second over a stretch of samples, ignoring zeros.
double crossingFrequency(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to) {
  // Each cycle crosses zero twice, so half the crossings is the number of cycles: 880 crossings
  // over kSampleRate samples give 440 Hz. The division uses the requested stretch, so `to` must
  // lie within the samples and above `from`, or the result is wrong.
  int crossings = 0;
  int last = 0;
  for (std::size_t i = from; i < to && i < samples.size(); ++i) {
    const int sign = samples[i] > 0 ? 1 : (samples[i] < 0 ? -1 : 0);
    if (sign != 0 && last != 0 && sign != last) ++crossings;
    if (sign != 0) last = sign;
  }
  return crossings / 2.0 * kSampleRate / static_cast<double>(to - from);
}

// Starts from a cone at rest at time 0 and applies the events in the order given, which must be
// ascending in time. The closing renderUntil() supplies the samples after the last event.
std::vector<std::int16_t> render(const std::vector<SpeakerEvent>& events, std::uint64_t until) {
  SpeakerRenderer renderer;
  std::vector<std::int16_t> out;
  renderer.start({0, Out::low, 0});
  for (const SpeakerEvent& event : events) renderer.apply(event, out);
  renderer.renderUntil(until, out);
  return out;
}

TEST(SpeakerRenderer, SquareWaveHasTheTimerFrequency) {
  for (std::uint32_t divisor : {2711u, 11931u, 1193u}) {
    const auto samples = render({{0, Out::tone, divisor}}, kCyclesPerSecond);
    ASSERT_EQ(samples.size(), kSampleRate);
    const double expected = static_cast<double>(kTimerClockHz) / divisor;
    // The first tenth of a second is skipped while the output settles. Over the remaining 0.9 s
    // one crossing more or less shifts the result by about 0.56 Hz, which the fixed 1.2 allows
    // for; at divisor 11931, about 100 Hz, the whole tolerance is near 1.7 Hz.
    EXPECT_NEAR(crossingFrequency(samples, kSampleRate / 10, kSampleRate), expected, expected * 0.005 + 1.2) << divisor;
  }
}

TEST(SpeakerRenderer, UltrasonicToneIsNoWhistle) {
  // Divisors 18 and 36 are 66 and 33 kHz: sampled as they come they would
  // fold back into the audible range (33 kHz as an 11 kHz whistle).
  for (std::uint32_t divisor : {18u, 36u}) {
    const auto samples = render({{0, Out::tone, divisor}}, kCyclesPerSecond / 10);
    // What is left is the filter settling from rest on the average level,
    // a smooth decay: a whistle would jump from sample to sample.
    int steepest = 0;
    // Starts past the initial step from rest, which is steep by nature and would hide what is
    // measured.
    for (std::size_t i = 100; i < samples.size(); ++i) {
      steepest = std::max(steepest, std::abs(samples[i] - samples[i - 1]));
    }
    EXPECT_LT(steepest, 400) << divisor;  // sampled as they come: thousands
  }
}

TEST(SpeakerRenderer, NewCountTakesOverWhenTheRunningHalfEnds) {
  // 60,000 ticks: the high half lasts about 25 ms. A retune 1 ms in must
  // not cut it short.
  const std::uint64_t oneMs = kCyclesPerSecond / 1000;
  const auto samples = render({{0, Out::tone, 60000}, {oneMs, Out::retune, 1000}}, kCyclesPerSecond / 10);
  // The threshold lies well below zero, so a high half sagging towards zero is not taken for its
  // end. Had the retune acted at once, the low half would begin within about 1.5 ms instead of 25.
  // If no sample falls that low, the index ends at the size, about 100 ms, and the check fails.
  std::size_t firstNegative = 0;
  while (firstNegative < samples.size() && samples[firstNegative] > -1000) ++firstNegative;
  EXPECT_NEAR(static_cast<double>(firstNegative) / kSampleRate * 1000.0, 30000.0 / kTimerClockHz * 1000.0, 0.3);
}

TEST(SpeakerRenderer, ClickIsAStepThatSettles) {
  const auto samples = render({{0, Out::high, 0}}, kCyclesPerSecond / 2);
  EXPECT_GT(*std::max_element(samples.begin(), samples.begin() + 20), 15000);
  EXPECT_EQ(samples.back(), 0) << "a cone held out makes no sound once it settles";
}

TEST(WavFileSink, WritesAPlayableFileOfTheEmulatedDuration) {
  const test::ScratchFolder scratch;
  const std::string path = scratch.file("speaker_tone.wav");
  {
    EmulatedPc pc;
    loadTone(pc, 2711);
    WavFileSink sink(path);
    ASSERT_TRUE(sink.ok());
    // Attached while the cone is at rest and detached after the port is cleared, so the file spans
    // the half second of waiting plus a few port accesses; the ten samples of tolerance below
    // cover those.
    pc.speaker().attachSink(&sink);
    pc.portWrite(kPortSpeakerControl, 0x03);
    pc.busyWait(static_cast<std::uint32_t>(kCyclesPerSecond / 2 / kCyclesPerTurn));
    pc.portWrite(kPortSpeakerControl, 0x00);
    pc.speaker().attachSink(nullptr);
    // The file must be closed before it is read back, and ok() is asked again afterwards so that a
    // failure while writing or closing shows too.
    sink.close();
    EXPECT_TRUE(sink.ok());
  }
  const WavContents wav = readWavFile(path);
  EXPECT_EQ(wav.sampleRate, kSampleRate);
  EXPECT_NEAR(static_cast<double>(wav.samples.size()), kSampleRate / 2.0, 10.0);
  EXPECT_NEAR(crossingFrequency(wav.samples, 4410, wav.samples.size()), 440.1, 1.5);
}

TEST(WavFileSink, UnwritablePathIsReportedNotThrown) {
  WavFileSink sink("/nonexistent-dir/x.wav");
  EXPECT_FALSE(sink.ok());
  EmulatedPc pc;
  // A sink that could not open its file can still be attached and driven through a change and a
  // wait; it just counts no samples.
  pc.speaker().attachSink(&sink);
  pc.portWrite(kPortSpeakerControl, 0x02);
  pc.busyWait(1000);
  pc.speaker().attachSink(nullptr);
  EXPECT_EQ(sink.samplesWritten(), 0u);
}

}  // namespace
}  // namespace fieldbox
