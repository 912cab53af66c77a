// Reading the speaker's bus log back: the divisors given to timer channel
// 2, the bytes written to port 61h, the waits.
#ifndef FIELDBOX_TESTS_SOUND_BUS_TRACE_HPP
#define FIELDBOX_TESTS_SOUND_BUS_TRACE_HPP

#include <cstdint>
#include <vector>

#include "fieldbox/emulated/speaker.hpp"

namespace fieldbox::test {

// Each pair of writes to port 42h, low byte first.
inline std::vector<std::uint32_t> divisorsLoaded(const Speaker& speaker) {
  std::vector<std::uint32_t> divisors;
  bool high = false;
  std::uint32_t low = 0;
  for (const BusEntry& entry : speaker.bus()) {
    if (entry.kind != BusEntry::Kind::write || entry.port != kPortTimerChannel2) continue;
    if (high) divisors.push_back(low | (entry.value << 8));
    low = entry.value;
    high = !high;
  }
  return divisors;
}

inline std::vector<std::uint32_t> writesTo(const Speaker& speaker, std::uint16_t port) {
  std::vector<std::uint32_t> values;
  for (const BusEntry& entry : speaker.bus()) {
    if (entry.kind == BusEntry::Kind::write && entry.port == port) values.push_back(entry.value);
  }
  return values;
}

inline std::vector<std::uint32_t> waits(const Speaker& speaker) {
  std::vector<std::uint32_t> turns;
  for (const BusEntry& entry : speaker.bus()) {
    if (entry.kind == BusEntry::Kind::wait) turns.push_back(entry.value);
  }
  return turns;
}

// The divisors of the tones the speaker started or retuned to.
inline std::vector<std::uint32_t> tonesSounded(const Speaker& speaker) {
  std::vector<std::uint32_t> divisors;
  for (const SpeakerEvent& event : speaker.events()) {
    if (event.output == SpeakerOutput::tone || event.output == SpeakerOutput::retune) divisors.push_back(event.divisor);
  }
  return divisors;
}

}  // namespace fieldbox::test

#endif  // FIELDBOX_TESTS_SOUND_BUS_TRACE_HPP
