// Rendering the speaker to PCM, and the WAV file sink.
//
// The renderer follows the cone through time: at rest, held out, or on the
// half cycles of channel 2's square wave (a count of N ticks is high for
// (N + 1) / 2 ticks and low for N / 2, and a new count takes over when a
// half ends). Each eighth of a sample is the share of its interval the cone
// was out; a 128-tap windowed-sinc low-pass at 352.8 kHz makes every eighth
// of them a sample, which a one-pole high-pass filter then frees of steady
// levels.
#include "fieldbox/emulated/audio.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <limits>
#include <numbers>
#include <string>

namespace fieldbox {

namespace {

constexpr double kOversampledRate = static_cast<double>(kSampleRate) * SpeakerRenderer::kOversampling;
constexpr double kLowPassHz = 16'000.0;
constexpr double kHighPassHz = 10.0;
// About 0.9986 at 44.1 kHz. It has to stay below 1, or a steady level would never fade from the
// output.
constexpr double kPole = 1.0 - 2.0 * std::numbers::pi * kHighPassHz / kSampleRate;
constexpr double kAmplitude = 20'000.0;
constexpr double kQuiet = 1e-9;  // below this the filter's tail is silence

// --- WAV layout: a RIFF file with a 16-byte fmt chunk, then the data ------

constexpr std::size_t kWavHeaderSize = 44;
constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kChannels = 1;
constexpr std::uint16_t kBitsPerSample = 16;
constexpr std::uint16_t kBytesPerSample = kBitsPerSample / 8;
// The RIFF size field leaves out its own first 8 bytes, so the other 36 header bytes and the data
// must together fit in 32 bits.
constexpr std::uint64_t kMaxDataBytes = 0xFFFF'FFFFu - (kWavHeaderSize - 8);

void put16(std::array<char, kWavHeaderSize>& header, std::size_t at, std::uint16_t value) {
  header[at] = static_cast<char>(value & 0xFF);
  header[at + 1] = static_cast<char>(value >> 8);
}

void put32(std::array<char, kWavHeaderSize>& header, std::size_t at, std::uint32_t value) {
  put16(header, at, static_cast<std::uint16_t>(value & 0xFFFF));
  put16(header, at + 2, static_cast<std::uint16_t>(value >> 16));
}

// The array of 5 is four letters and the literal's closing zero, which is not copied.
void putTag(std::array<char, kWavHeaderSize>& header, std::size_t at, const char (&tag)[5]) {
  std::copy(tag, tag + 4, header.begin() + static_cast<std::ptrdiff_t>(at));
}

std::uint32_t get32(const std::vector<char>& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  }
  return value;
}

// Both bytes go through unsigned char first; a negative char would otherwise spread its sign bits
// over the other half.
std::uint16_t get16(const std::vector<char>& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

// Blackman-windowed sinc, normalised to a gain of 1 at 0 Hz.
const std::array<double, SpeakerRenderer::kTaps>& lowPassTaps() {
  // Built on the first call and kept, since emit needs the taps for each sample it puts out.
  static const std::array<double, SpeakerRenderer::kTaps> taps = [] {
    std::array<double, SpeakerRenderer::kTaps> h{};
    // With 128 taps the centre is 63.5, between two taps, so x never is 0; the test for it below
    // matters only for an odd number of taps.
    const double centre = (SpeakerRenderer::kTaps - 1) / 2.0;
    const double cutoff = 2.0 * kLowPassHz / kOversampledRate;
    double sum = 0.0;
    for (std::size_t n = 0; n < h.size(); ++n) {
      const double x = static_cast<double>(n) - centre;
      const double sinc = x == 0.0 ? 1.0 : std::sin(std::numbers::pi * cutoff * x) / (std::numbers::pi * cutoff * x);
      const double phase = 2.0 * std::numbers::pi * static_cast<double>(n) / (SpeakerRenderer::kTaps - 1);
      const double window = 0.42 - 0.5 * std::cos(phase) + 0.08 * std::cos(2.0 * phase);
      h[n] = cutoff * sinc * window;
      sum += h[n];
    }
    for (double& tap : h) tap /= sum;
    return h;
  }();
  return taps;
}

}  // namespace

// --- SpeakerRenderer ----------------------------------------------------------------

void SpeakerRenderer::start(const SpeakerEvent& current) {
  // Interval boundaries are counted from this time, so sample 0 begins exactly at the first event.
  base_ = current.time;
  sample_ = 0;
  position_ = current.time;
  outCycles_ = 0;
  // Set before setOutput, which reads it: a first event of retune must find no tone running, so
  // that it starts one instead of waiting for a half to end.
  output_ = SpeakerOutput::low;
  setOutput(current);
  // A cone found held out is no click: the filters start settled on it.
  settle(output_ == SpeakerOutput::high ? 1.0 : 0.0);
  started_ = true;
}

// Makes the filters look as if the level had been there forever: the low-pass then yields that
// level, the difference from lastIn_ is nil and the output begins at 0.
void SpeakerRenderer::settle(double level) {
  history_.fill(level);
  historyAt_ = 0;
  phase_ = 0;
  lastIn_ = level;
  lastOut_ = 0.0;
}

void SpeakerRenderer::apply(const SpeakerEvent& event, std::vector<std::int16_t>& out) {
  if (!started_) {
    start(event);
    return;
  }
  // The time up to the event still belongs to the old output, so it is rendered before setOutput
  // changes anything.
  renderUntil(event.time, out);
  SpeakerEvent now = event;
  // An event dated before what is already rendered takes effect at position_; a tone's first half
  // would otherwise end too early, perhaps in the past.
  now.time = std::max(event.time, position_);
  setOutput(now);
}

// Emits each interval that is complete by the given time. The started one is only integrated, its
// share waiting in outCycles_ for a later call, so the result does not depend on how the time is
// cut into calls.
void SpeakerRenderer::renderUntil(std::uint64_t time, std::vector<std::int16_t>& out) {
  if (!started_) return;
  for (;;) {
    const std::uint64_t end = sampleStart(sample_ + 1);
    if (end > time) {
      if (time > position_) integrate(time);
      return;
    }
    integrate(end);
    emit(end - sampleStart(sample_), out);
    ++sample_;
  }
}

std::uint64_t SpeakerRenderer::sampleStart(std::uint64_t sample) const {
  constexpr std::uint64_t kRate = std::uint64_t{kSampleRate} * kOversampling;
  // Whole seconds and the remainder are multiplied separately, which keeps the products small
  // without changing the result. Counting from base_ instead of adding rounded lengths keeps the
  // error under one cycle however long the sound.
  return base_ + sample / kRate * kCyclesPerSecond + sample % kRate * kCyclesPerSecond / kRate;
}

std::uint64_t SpeakerRenderer::halfLength(bool highHalf) const {
  // A count of 5 gives 3 ticks high and 2 low. A count of 1 would give a low half of 0 ticks; the
  // minimum of 1 below keeps integrate moving forward.
  const std::uint64_t ticks = highHalf ? (divisor_ + 1u) / 2u : divisor_ / 2u;
  return std::max<std::uint64_t>(ticks, 1) * kCyclesPerTimerTick;
}

void SpeakerRenderer::setOutput(const SpeakerEvent& event) {
  const std::uint32_t divisor = std::max<std::uint32_t>(event.divisor, 1);
  switch (event.output) {
    case SpeakerOutput::low:
    case SpeakerOutput::high: output_ = event.output; break;
    case SpeakerOutput::retune:
      // A running tone only notes the new count, and integrate takes it over at the end of the
      // half. From a steady level there is no half to finish, so the tone starts at once with a
      // high half.
      if (output_ == SpeakerOutput::tone) {
        nextDivisor_ = divisor;
        break;
      }
      [[fallthrough]];
    case SpeakerOutput::tone:
      output_ = SpeakerOutput::tone;
      divisor_ = divisor;
      nextDivisor_ = divisor;
      highHalf_ = true;
      halfEnd_ = event.time + halfLength(true);
      break;
  }
}

// Moves position_ to the given time and adds the cycles the cone was out. A steady level takes one
// step, a tone one step per half cycle or part of one.
void SpeakerRenderer::integrate(std::uint64_t until) {
  while (position_ < until) {
    if (output_ != SpeakerOutput::tone) {
      if (output_ == SpeakerOutput::high) outCycles_ += until - position_;
      position_ = until;
      return;
    }
    const std::uint64_t end = std::min(until, halfEnd_);
    if (highHalf_) outCycles_ += end - position_;
    position_ = end;
    if (position_ == halfEnd_) {
      highHalf_ = !highHalf_;
      // Taken over before the next length is worked out: a count of 5 retuned to 8 during its high
      // half finishes those 3 ticks, then stays low for 8 / 2 = 4.
      divisor_ = nextDivisor_;
      halfEnd_ += halfLength(highHalf_);
    }
  }
}

// The length is passed in because intervals differ by a cycle where the rates do not divide
// evenly. An interval of no cycles counts as 0 rather than dividing by zero.
void SpeakerRenderer::emit(std::uint64_t length, std::vector<std::int16_t>& out) {
  history_[historyAt_] = length == 0 ? 0.0 : static_cast<double>(outCycles_) / static_cast<double>(length);
  historyAt_ = (historyAt_ + 1) % kTaps;
  outCycles_ = 0;
  if (++phase_ < kOversampling) return;
  phase_ = 0;
  const auto& taps = lowPassTaps();
  double in = 0.0;
  // After the step above historyAt_ is the oldest entry, so the sum runs from oldest to newest
  // around the ring.
  for (std::size_t n = 0; n < kTaps; ++n) in += taps[n] * history_[(historyAt_ + n) % kTaps];
  // Only changes of the input pass; a held level adds nothing and the last output shrinks by kPole
  // with each sample.
  double y = in - lastIn_ + kPole * lastOut_;
  if (std::fabs(y) < kQuiet) y = 0.0;
  lastIn_ = in;
  lastOut_ = y;
  // Clamped before the cast, as converting a double outside the 16-bit range is undefined.
  const double scaled =
      std::clamp(std::round(y * kAmplitude), static_cast<double>(std::numeric_limits<std::int16_t>::min()),
                 static_cast<double>(std::numeric_limits<std::int16_t>::max()));
  out.push_back(static_cast<std::int16_t>(scaled));
}

// --- WavFileSink --------------------------------------------------------------------

WavFileSink::WavFileSink(const std::string& path) : file_(path, std::ios::binary | std::ios::trunc) {
  ok_ = file_.is_open();
  // Holds the place of the 44 bytes with a length of 0; close writes the real length over it once
  // it is known.
  if (ok_) writeHeader(0);
}

WavFileSink::~WavFileSink() { close(); }

void WavFileSink::attached(const SpeakerEvent& current, HostClock::time_point hostTime) {
  (void)hostTime;
  if (!renderer_.started()) {
    renderer_.start(current);
  } else {
    // A second attachment continues the same recording: the gap since the last rendered time is
    // filled with the output that was in force, then the current one takes over.
    renderer_.apply(current, pending_);
    flush();
  }
}

void WavFileSink::changed(const SpeakerEvent& event) {
  renderer_.apply(event, pending_);
  flush();
}

void WavFileSink::reached(std::uint64_t time) {
  renderer_.renderUntil(time, pending_);
  flush();
}

void WavFileSink::detached(std::uint64_t time) { reached(time); }

// A second call, such as the destructor's after an explicit close, finds the file closed and does
// nothing. The samples must be flushed before the seek, or they would land on the header.
void WavFileSink::close() {
  if (!file_.is_open()) return;
  flush();
  file_.seekp(0);
  writeHeader(written_);
  file_.close();
  ok_ = ok_ && !file_.fail();
}

void WavFileSink::flush() {
  if (pending_.empty()) return;
  if (file_.is_open()) {
    // Past what a RIFF size can say, the rest is dropped.
    const std::uint64_t room = kMaxDataBytes / kBytesPerSample - std::min(written_, kMaxDataBytes / kBytesPerSample);
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(room, pending_.size()));
    std::vector<char> bytes(count * kBytesPerSample);
    for (std::size_t i = 0; i < count; ++i) {
      // Unsigned, so the bytes split plainly: -2 becomes 0xFFFE and is stored as FE, FF.
      const auto value = static_cast<std::uint16_t>(pending_[i]);
      bytes[2 * i] = static_cast<char>(value & 0xFF);
      bytes[2 * i + 1] = static_cast<char>(value >> 8);
    }
    file_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    written_ += count;
    if (file_.fail()) ok_ = false;
  }
  // Emptied even when the file is not open, so samples do not pile up in memory.
  pending_.clear();
}

void WavFileSink::writeHeader(std::uint64_t samples) {
  const auto dataBytes = static_cast<std::uint32_t>(std::min(samples * kBytesPerSample, kMaxDataBytes));
  std::array<char, kWavHeaderSize> header{};
  putTag(header, 0, "RIFF");
  // With no samples this is 36, the header without its first 8 bytes.
  put32(header, 4, static_cast<std::uint32_t>(dataBytes + kWavHeaderSize - 8));
  putTag(header, 8, "WAVE");
  putTag(header, 12, "fmt ");
  put32(header, 16, 16);
  put16(header, 20, kFormatPcm);
  put16(header, 22, kChannels);
  put32(header, 24, kSampleRate);
  put32(header, 28, kSampleRate * kChannels * kBytesPerSample);
  put16(header, 32, kChannels * kBytesPerSample);
  put16(header, 34, kBitsPerSample);
  putTag(header, 36, "data");
  put32(header, 40, dataBytes);
  file_.write(header.data(), static_cast<std::streamsize>(header.size()));
}

// --- reading a WAV file back ------------------------------------------------------------

WavContents readWavFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return {};
  const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (bytes.size() < 12 || std::string(bytes.data(), 4) != "RIFF" || std::string(bytes.data() + 8, 4) != "WAVE") {
    return {};
  }
  WavContents contents;
  bool pcm16Mono = false;
  std::size_t at = 12;
  // Walks the chunks, passing over unknown ones. A data chunk counts only after a fmt chunk of the
  // accepted form; without such a pair the result is empty.
  while (at + 8 <= bytes.size()) {
    const std::string tag(bytes.data() + at, 4);
    const std::uint32_t size = get32(bytes, at + 4);
    const std::size_t body = at + 8;
    const std::size_t available = bytes.size() - body;
    // A chunk that claims more than the file holds is cut to what is there, so a shortened data
    // chunk still gives its samples.
    const std::size_t length = std::min<std::size_t>(size, available);
    if (tag == "fmt " && length >= 16) {
      pcm16Mono = get16(bytes, body) == kFormatPcm && get16(bytes, body + 2) == kChannels &&
                  get16(bytes, body + 14) == kBitsPerSample;
      contents.sampleRate = get32(bytes, body + 4);
    } else if (tag == "data" && pcm16Mono) {
      contents.samples.reserve(length / kBytesPerSample);
      // An odd last byte is left out: a length of 5 gives two samples.
      for (std::size_t i = 0; i + 1 < length; i += kBytesPerSample) {
        contents.samples.push_back(static_cast<std::int16_t>(get16(bytes, body + i)));
      }
      return contents;
    }
    if (length < size) break;
    // A chunk of size 5 is followed by one padding byte, so the next header begins 6 bytes after
    // the body's start.
    at = body + size + (size & 1u);  // chunks are padded to even sizes
  }
  return {};
}

}  // namespace fieldbox
