// The recording: what a front end gives the machine, written as it comes,
// each step at the look at the input it came in (or, between looks, at the
// next one, the first that can see it).
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

#include "emulated/input_tap.hpp"
#include "fieldbox/testing/keys.hpp"
#include "fieldbox/testing/session.hpp"
#include "testing/session_format.hpp"

namespace fieldbox::testing {
namespace {

// The front end's size is asked no more often than this: a program polls
// many thousand times a second, a person resizes a window now and then.
constexpr auto kSizeInterval = std::chrono::milliseconds{250};

// A label is one word of printable ASCII.
std::string oneWord(std::string_view label) {
  std::string word;
  for (const char c : label) word += (c > ' ' && c < 0x7F) ? c : '-';
  if (word.empty()) return "check";
  // "end" names the last checkpoint only.
  return word == session::kEndLabel ? word + "-" : word;
}

std::string labelOf(Keystroke key) {
  const std::optional<std::string> name = keyName(key);
  return name ? *name : std::string("key");
}

// The recorder's claim: free, a step being written, ended, or a signal
// whose end waits for the step (kSignalled plus its number).
constexpr int kFree = 0;
constexpr int kWriting = 1;
constexpr int kEnded = 2;
constexpr int kSignalled = 16;

void writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace

// Taken around everything that writes a step or changes what a signal's
// end reads (the looks, the last step, the clock held back); the recorder's
// entry points call one another, and only the outermost takes the claim.
// A signal that came meanwhile gets its end as the claim is let go, and
// is raised again to go on its way.
class FIELDBOX_INTERNAL Recorder::Writing {
 public:
  explicit Writing(Recorder& recorder) : recorder_(recorder) {
    if (recorder_.depth_++ > 0) return;
    int free = kFree;
    outermost_ = recorder_.claim_.compare_exchange_strong(free, kWriting, std::memory_order_acquire);
  }
  ~Writing() {
    if (--recorder_.depth_ > 0 || !outermost_) return;
    int writing = kWriting;
    const int after = recorder_.finished_ ? kEnded : kFree;
    if (recorder_.claim_.compare_exchange_strong(writing, after, std::memory_order_release)) return;
    const int signal = writing - kSignalled;
    if (!recorder_.finished_) recorder_.writeSignalEnd(signal);
    recorder_.claim_.store(kEnded);
    (void)std::raise(signal);
  }
  Writing(const Writing&) = delete;
  Writing& operator=(const Writing&) = delete;
  // Whether the recording is this thread's to write: not ended by a signal.
  bool held() const { return recorder_.claim_.load(std::memory_order_relaxed) != kEnded || outermost_; }

 private:
  Recorder& recorder_;
  bool outermost_ = false;
};

// The machine's tap, handing the recorder what the devices see.
struct FIELDBOX_INTERNAL Recorder::Tap final : InputTap {
  explicit Tap(Recorder& owner) : recorder(owner) {}
  void pollBegins(InputPoll poll) override { recorder.pollBegins(poll); }
  void pollEnds(InputPoll poll) override { recorder.pollEnds(poll); }
  bool withholds(Keystroke key) override { return recorder.withholds(key); }
  void keyStored(Keystroke key) override { recorder.keyStored(key); }
  void flagsChanged(std::uint8_t flags) override { recorder.flagsChanged(flags); }
  void mouseMoved(std::uint16_t x, std::uint16_t y) override { recorder.mouseMoved(x, y); }
  void buttonChanged(std::uint16_t button, bool down) override { recorder.buttonChanged(button, down); }
  void clockRead(const ClockMoment& moment) override { recorder.clockRead(moment); }
  Recorder& recorder;
};

Recorder::Recorder(EmulatedPc& pc, std::ostream& out, RecordOptions options)
    : pc_(pc),
      out_(out),
      options_(std::move(options)),
      started_(std::chrono::steady_clock::now()),
      tap_(std::make_unique<Tap>(*this)) {
  out_ << session::kVersionLine << "\n";
  if (!options_.comment.empty()) out_ << "# " << options_.comment << "\n";
  out_.flush();
  askSize();
  pc_.setInputTap(tap_.get());
}

Recorder::~Recorder() {
  if (pc_.inputTap() == tap_.get()) pc_.setInputTap(nullptr);
}

std::uint64_t Recorder::now() const {
  const std::chrono::milliseconds since =
      options_.elapsed
          ? options_.elapsed()
          : std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started_);
  return static_cast<std::uint64_t>(std::max<std::int64_t>(since.count(), 0));
}

// A step goes at the look under way, or the next one between looks; the
// looks since the last step and the time since it come first.
void Recorder::step(const std::string& line) {
  const Writing writing(*this);
  if (finished_ || !writing.held()) return;
  writeClock();
  const std::uint64_t poll = inPoll_ ? polls_ : polls_ + 1;
  if (poll > lastPoll_) {
    const std::uint64_t millis = std::max(now(), lastMillis_);
    std::uint64_t polls = poll - lastPoll_;
    const std::uint64_t elapsed = std::min(millis - lastMillis_, session::kMostMillisALine);
    while (polls > session::kMostPollsALine) {
      out_ << session::afterLine(session::kMostPollsALine, 0);
      polls -= session::kMostPollsALine;
    }
    out_ << session::afterLine(polls, elapsed);
    lastPoll_ = poll;
    lastMillis_ = millis;
  }
  out_ << line;
  out_.flush();
  ++steps_;
}

// Readings of the same moment in a row are one line with their count; the
// line is written once another moment, or another step, comes.
void Recorder::writeClock() {
  if (!clockMoment_) return;
  out_ << session::clockLine(*clockMoment_, clockCount_);
  out_.flush();
  clockMoment_.reset();
  clockCount_ = 0;
}

void Recorder::askSize() {
  if (!options_.screenSize) return;
  sizeAsked_ = std::chrono::steady_clock::now();
  const auto size = options_.screenSize();
  if (!size || size == size_) return;
  size_ = size;
  step(session::sizeLine(size->first, size->second));
}

void Recorder::checkpoint(std::string_view label) {
  const Writing writing(*this);
  if (finished_ || !writing.held()) return;
  step(session::checkBlock(oneWord(label), capturePage(pc_)));
  ++checkpoints_;
}

void Recorder::finish() {
  const Writing writing(*this);
  if (finished_ || !writing.held()) return;
  writeClock();
  if (polls_ > lastPoll_) {
    std::uint64_t polls = polls_ - lastPoll_;
    for (; polls > session::kMostPollsALine; polls -= session::kMostPollsALine) {
      out_ << session::afterLine(session::kMostPollsALine, 0);
    }
    out_ << session::afterLine(polls, std::min(std::max(now(), lastMillis_) - lastMillis_, session::kMostMillisALine));
  }
  out_ << session::checkBlock(session::kEndLabel, capturePage(pc_)) << session::endLine();
  out_.flush();
  ++checkpoints_;
  finished_ = true;
  if (pc_.inputTap() == tap_.get()) pc_.setInputTap(nullptr);
}

void Recorder::pollBegins(InputPoll) {
  const Writing writing(*this);
  if (finished_ || !writing.held()) return;
  ++polls_;
  inPoll_ = true;
  // Asked at every look until a front end gives a size, then now and then.
  if (options_.screenSize && (!size_ || std::chrono::steady_clock::now() - sizeAsked_ >= kSizeInterval)) askSize();
}

void Recorder::pollEnds(InputPoll) {
  const Writing writing(*this);
  inPoll_ = false;
}

bool Recorder::endBySignal(int signal) {
  // Only the signals an end line can name end a recording.
  if (session::signalName(signal).empty()) return true;
  for (;;) {
    int seen = kFree;
    if (claim_.compare_exchange_strong(seen, kEnded, std::memory_order_acquire)) {
      if (!finished_) writeSignalEnd(signal);
      return true;
    }
    if (seen == kEnded) return true;
    // A signal already waits for the step: this one waits behind it.
    if (seen != kWriting) return false;
    if (claim_.compare_exchange_strong(seen, kSignalled + signal, std::memory_order_acq_rel)) return false;
  }
}

// The looks since the last step and the end line, straight to the file:
// only what a signal handler may do (the clock read is the monotonic
// clock's, unless a test gave the recorder its own).
void Recorder::writeSignalEnd(int signal) {
  finished_ = true;
  const int fd = options_.signalFile;
  if (fd < 0) return;
  if (clockMoment_) {
    session::LineBuffer line;
    session::clockLine(line, *clockMoment_, clockCount_);
    writeAll(fd, line.view());
  }
  std::uint64_t polls = polls_ - lastPoll_;
  const std::uint64_t elapsed = std::min(std::max(now(), lastMillis_) - lastMillis_, session::kMostMillisALine);
  for (; polls > 0; polls -= std::min(polls, session::kMostPollsALine)) {
    session::LineBuffer line;
    session::afterLine(line, std::min(polls, session::kMostPollsALine),
                       polls <= session::kMostPollsALine ? elapsed : 0);
    writeAll(fd, line.view());
  }
  session::LineBuffer end;
  end.text("end by ").text(session::signalName(signal)).text("\n");
  writeAll(fd, end.view());
}

bool Recorder::withholds(Keystroke key) {
  const Writing writing(*this);
  if (!options_.checkKey || key != *options_.checkKey) return false;
  checkpoint(labelOf(key));
  return true;
}

void Recorder::keyStored(Keystroke key) {
  const Writing writing(*this);
  if (std::find(options_.checkAt.begin(), options_.checkAt.end(), key) != options_.checkAt.end()) {
    checkpoint(labelOf(key));
  }
  step(session::keyLine(key));
}

void Recorder::flagsChanged(std::uint8_t flags) {
  const Writing writing(*this);
  step(session::flagsLine(flags));
}

void Recorder::mouseMoved(std::uint16_t x, std::uint16_t y) {
  const Writing writing(*this);
  step(session::moveLine(x, y));
}

void Recorder::buttonChanged(std::uint16_t button, bool down) {
  const Writing writing(*this);
  step(session::buttonLine(button, down));
}

void Recorder::clockRead(const ClockMoment& moment) {
  const Writing writing(*this);
  if (finished_ || !writing.held()) return;
  if (clockMoment_ && *clockMoment_ == moment && clockCount_ < session::kMostClockRepeats) {
    ++clockCount_;
    return;
  }
  writeClock();
  clockMoment_ = moment;
  clockCount_ = 1;
}

}  // namespace fieldbox::testing
