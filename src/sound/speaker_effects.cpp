// The speaker effects, straight on the ports: bits 0 (timer gate) and 1
// (speaker data) of port 61h, the timer's control port 43h and its counter
// 2 at port 42h. Every write to port 61h changes only bits 0 and 1 of a
// byte read from it, and the sweep and the gunshot end by writing back the
// whole byte they found.
#include <cstdint>

#include "fieldbox/platform.hpp"
#include "fieldbox/sound.hpp"

namespace fieldbox {

namespace {

constexpr std::uint8_t kGateAndData = kSpeakerGate | kSpeakerData;

// Counter 2, low byte then high byte, mode 3 (square wave), binary.
constexpr std::uint32_t kTimerClock = 0x1234DD;  // 1,193,181 Hz
// Below 19 Hz the divisor no longer fits in 16 bits.
constexpr std::uint16_t kLowestTone = 19;

// The gunshot: every shot replays the same noise from the same seed.
constexpr std::uint16_t kNoiseSeed = 0x0140;
constexpr std::uint16_t kNoiseStep = 0x9248;
constexpr int kClicksPerShot = 32;
constexpr std::uint16_t kClickDelayMask = 0x01FF;
constexpr std::uint16_t kShortestClickDelay = 0x000A;  // ORed in: 10 to 511 turns
constexpr std::uint32_t kPauseAfterShot = 0x4000;

std::uint8_t withoutGateAndData(std::uint8_t control) { return static_cast<std::uint8_t>(control & ~kGateAndData); }

// The next noise value: add the step modulo 65536, then rotate right by 3.
std::uint16_t nextNoise(std::uint16_t noise) {
  const auto sum = static_cast<std::uint16_t>(noise + kNoiseStep);
  return static_cast<std::uint16_t>((sum >> 3) | (sum << 13));
}

void speakerOff() {
  Platform& pc = platform();
  pc.portWrite(kPortSpeakerControl, withoutGateAndData(pc.portRead(kPortSpeakerControl)));
}

// Makes channel 2 play `frequency` Hz. A speaker with either bit set is
// taken to be running already, so neither port 61h nor the timer's mode is
// written again; only the divisor is reloaded.
void setTone(std::uint16_t frequency) {
  if (frequency < kLowestTone) return;
  const auto divisor = static_cast<std::uint16_t>(kTimerClock / frequency);
  Platform& pc = platform();
  const std::uint8_t control = pc.portRead(kPortSpeakerControl);
  if ((control & kGateAndData) == 0) {
    pc.portWrite(kPortSpeakerControl, static_cast<std::uint8_t>(control | kGateAndData));
    pc.portWrite(kPortTimerControl, kTimerChannel2SquareWave);
  }
  pc.portWrite(kPortTimerChannel2, static_cast<std::uint8_t>(divisor & 0xFF));
  pc.portWrite(kPortTimerChannel2, static_cast<std::uint8_t>(divisor >> 8));
}

// One shot: the gate stays off, so the cone follows the data bit, flipped
// 32 times at the noise's pace; an even number of flips leaves it at 0.
void playShot(Platform& pc) {
  std::uint16_t noise = kNoiseSeed;
  auto control = withoutGateAndData(pc.portRead(kPortSpeakerControl));
  for (int click = 0; click < kClicksPerShot; ++click) {
    control = static_cast<std::uint8_t>(control ^ kSpeakerData);
    pc.portWrite(kPortSpeakerControl, control);
    noise = nextNoise(noise);
    pc.busyWait(static_cast<std::uint16_t>((noise & kClickDelayMask) | kShortestClickDelay));
  }
  pc.portWrite(kPortSpeakerControl, withoutGateAndData(control));
  pc.busyWait(kPauseAfterShot);
}

}  // namespace

void SNDON() {
  Platform& pc = platform();
  pc.portWrite(kPortSpeakerControl, static_cast<std::uint8_t>(pc.portRead(kPortSpeakerControl) | kGateAndData));
}

void SNDOFF() { speakerOff(); }

// The frequencies are compared as signed integers to choose the direction
// and then handed to setTone as unsigned, so a negative frequency is a
// tone of 32,768 Hz or more. The loop ends on equality, so every sweep
// ends, the widest after 65,536 tones.
void GLISSANDO(const Integer& fromFrequency, const Integer& toFrequency) {
  Platform& pc = platform();
  const Integer to = toFrequency;
  const std::uint8_t found = pc.portRead(kPortSpeakerControl);
  speakerOff();
  const int step = fromFrequency <= to ? 1 : -1;
  for (int frequency = fromFrequency;; frequency += step) {
    setTone(static_cast<std::uint16_t>(frequency));
    if (frequency == to) break;
  }
  speakerOff();
  pc.portWrite(kPortSpeakerControl, found);
}

void GUN(const Integer& shots) {
  const auto count = static_cast<std::uint16_t>(shots);
  if (count == 0) return;
  Platform& pc = platform();
  const std::uint8_t found = pc.portRead(kPortSpeakerControl);
  for (std::uint32_t shot = 0; shot < count; ++shot) playShot(pc);
  pc.portWrite(kPortSpeakerControl, found);
}

}  // namespace fieldbox
