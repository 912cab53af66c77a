// The emulated speaker port and timer channel 2.
//
// Port 61h (system control port B), as far as the speaker uses it:
//   bit 0  timer channel 2 gate
//   bit 1  speaker data: 0 holds the cone at rest
//   bits 2-7 are kept as written and read back unchanged
//
// Port 43h, the timer's control word (only counter 2 is emulated):
//   bits 7-6  counter: 10 selects counter 2; 00, 01 and 11 are ignored
//   bits 5-4  00 latches the count (ignored), 01 low byte only, 10 high
//             byte only, 11 low byte then high byte
//   bits 3-1  mode 0 to 5 (6 and 7 are modes 2 and 3 again)
//   bit 0     BCD counting
// A control word stops the counter until a new count is loaded, and its
// output goes high. In mode 3 the output is a square wave of count ticks,
// high for the first (larger) half; a gate that goes low holds the output
// high, and a gate that rises restarts the wave. A count loaded while the
// wave runs takes effect when the current half ends.
//
// Port 42h takes the count in the order the control word chose; a count of
// 0 means 65536 (10,000 in BCD).
#include "fieldbox/emulated/speaker.hpp"

#include <chrono>
#include <thread>

namespace fieldbox {

namespace {

constexpr std::uint8_t kSelectCounter2 = 2;
constexpr std::uint8_t kSquareWaveMode = 3;
constexpr std::uint32_t kBinaryCountOfZero = 0x10000;
constexpr std::uint32_t kBcdCountOfZero = 10'000;

// How far the machine may run ahead of the host clock before it sleeps,
// and how far behind it may fall before it jumps to the host's time. The
// second must stay below the delay with which a playing sink renders
// (see PlaybackSink), so that no event arrives for a moment it has played.
constexpr std::uint64_t kAheadSlack = kCyclesPerSecond / 500;   // 2 ms
constexpr std::uint64_t kBehindSlack = kCyclesPerSecond / 100;  // 10 ms

std::uint32_t decodeBcd(std::uint16_t count) {
  if (count == 0) return kBcdCountOfZero;
  return ((count >> 12) & 0xFu) * 1000u + ((count >> 8) & 0xFu) * 100u + ((count >> 4) & 0xFu) * 10u + (count & 0xFu);
}

}  // namespace

Speaker::~Speaker() {
  if (sink_ != nullptr) sink_->detached(now_);
}

// --- ports -----------------------------------------------------------------------

std::uint8_t Speaker::readControl() {
  beginAccess();
  log({now_, BusEntry::Kind::read, kPortSpeakerControl, control_});
  const std::uint8_t value = control_;
  endAccess();
  return value;
}

void Speaker::writeControl(std::uint8_t value) {
  beginAccess();
  log({now_, BusEntry::Kind::write, kPortSpeakerControl, value});
  control_ = value;
  update(false);
  endAccess();
}

void Speaker::writeTimerControl(std::uint8_t value) {
  beginAccess();
  log({now_, BusEntry::Kind::write, kPortTimerControl, value});
  const auto counter = static_cast<std::uint8_t>(value >> 6);
  const auto order = static_cast<ByteOrder>((value >> 4) & 3);
  if (counter == kSelectCounter2 && order != ByteOrder::latch) {
    order_ = order;
    mode_ = static_cast<std::uint8_t>((value >> 1) & 7);
    if (mode_ > 5) mode_ = static_cast<std::uint8_t>(mode_ - 4);
    bcd_ = (value & 1) != 0;
    highByteNext_ = false;
    armed_ = false;
    update(false);
  }
  endAccess();
}

void Speaker::writeChannel2(std::uint8_t value) {
  beginAccess();
  log({now_, BusEntry::Kind::write, kPortTimerChannel2, value});
  switch (order_) {
    case ByteOrder::lowOnly: loadCount(value); break;
    case ByteOrder::highOnly: loadCount(static_cast<std::uint16_t>(value << 8)); break;
    case ByteOrder::lowThenHigh:
    case ByteOrder::latch:
      if (!highByteNext_) {
        lowByte_ = value;
        highByteNext_ = true;
      } else {
        highByteNext_ = false;
        loadCount(static_cast<std::uint16_t>(lowByte_ | (value << 8)));
      }
      break;
  }
  endAccess();
}

void Speaker::busyWait(std::uint32_t turns) {
  catchUp();
  log({now_, BusEntry::Kind::wait, 0, turns});
  turns_ += turns;
  now_ += turns * kCyclesPerTurn;
  if (sink_ != nullptr) sink_->reached(now_);
  if (paced_) keepPace();
}

// --- state -----------------------------------------------------------------------

SpeakerEvent Speaker::output() const {
  switch (cone_) {
    case Cone::wave: return {now_, SpeakerOutput::tone, divisor_};
    case Cone::high: return {now_, SpeakerOutput::high, 0};
    case Cone::low: break;
  }
  return {now_, SpeakerOutput::low, 0};
}

void Speaker::presetControl(std::uint8_t value) {
  control_ = value;
  update(false);
}

void Speaker::clearLog() {
  bus_.clear();
  events_.clear();
  accesses_ = 0;
  dropped_ = 0;
}

namespace {

class SteadyPaceClock final : public PaceClock {
 public:
  HostClock::time_point now() const override { return HostClock::now(); }
  void sleepUntil(HostClock::time_point moment) override { std::this_thread::sleep_until(moment); }
};

}  // namespace

// Never destroyed: a sink may pace the machine until the last moment.
PaceClock& hostPaceClock() {
  static PaceClock* const clock = new SteadyPaceClock;
  return *clock;
}

void Speaker::attachSink(AudioSink* sink) {
  if (sink_ != nullptr) sink_->detached(now_);
  sink_ = sink;
  paced_ = false;
  if (sink_ == nullptr) return;
  anchorHost_ = clock_->now();
  anchorCycles_ = now_;
  paced_ = sink_->playsInRealTime();
  sink_->attached(output(), anchorHost_);
}

// --- the inner workings ---------------------------------------------------------------

void Speaker::beginAccess() {
  ++accesses_;
  catchUp();
}

// While a playing sink is attached, time the program spent elsewhere on the
// host passes on the speaker too: a tone switched on before a long wait for
// a key sounds through that wait.
void Speaker::catchUp() {
  if (!paced_) return;
  const std::uint64_t host = anchorCycles_ + cyclesOf(clock_->now() - anchorHost_);
  if (host > now_ + kBehindSlack) now_ = host;
}

void Speaker::endAccess() {
  now_ += kCyclesPerPortAccess;
  if (paced_) keepPace();
}

void Speaker::keepPace() {
  const std::uint64_t host = anchorCycles_ + cyclesOf(clock_->now() - anchorHost_);
  if (now_ > host + kAheadSlack) clock_->sleepUntil(anchorHost_ + durationOf(now_ - anchorCycles_));
}

void Speaker::log(BusEntry entry) {
  if (bus_.size() < kLogCapacity) {
    bus_.push_back(entry);
  } else {
    ++dropped_;
  }
}

void Speaker::record(const SpeakerEvent& event) {
  if (events_.size() < kLogCapacity) {
    events_.push_back(event);
  } else {
    ++dropped_;
  }
  if (sink_ != nullptr) sink_->changed(event);
}

Speaker::Cone Speaker::cone() const {
  if ((control_ & kSpeakerData) == 0) return Cone::low;
  if ((control_ & kSpeakerGate) != 0 && armed_ && mode_ == kSquareWaveMode) return Cone::wave;
  return Cone::high;
}

// A wave that the cone starts to follow is taken to start on its high half
// there and then: a wave that ran unheard while the data bit was 0 restarts.
void Speaker::update(bool countLoaded) {
  const Cone next = cone();
  if (next == Cone::wave) {
    if (cone_ != Cone::wave) {
      record({now_, SpeakerOutput::tone, divisor_});
    } else if (countLoaded) {
      record({now_, SpeakerOutput::retune, divisor_});
    }
  } else if (next != cone_) {
    record({now_, next == Cone::high ? SpeakerOutput::high : SpeakerOutput::low, 0});
  }
  cone_ = next;
}

// The first count after a control word starts the counter (the cone was
// held high until then, so the wave starts afresh); a later one retunes it.
void Speaker::loadCount(std::uint16_t count) {
  divisor_ = bcd_ ? decodeBcd(count) : (count == 0 ? kBinaryCountOfZero : count);
  armed_ = true;
  update(true);
}

}  // namespace fieldbox
