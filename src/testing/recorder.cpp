// The recording: what a front end gives the machine, written as it comes,
// each step at the look at the input it came in (or, between looks, at the
// next one, the first that can see it).
#include <algorithm>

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

}  // namespace

Recorder::Recorder(EmulatedPc& pc, std::ostream& out, RecordOptions options)
    : pc_(pc), out_(out), options_(std::move(options)), started_(std::chrono::steady_clock::now()) {
  out_ << session::kVersionLine << "\n";
  if (!options_.comment.empty()) out_ << "# " << options_.comment << "\n";
  out_.flush();
  askSize();
  pc_.setInputTap(this);
}

Recorder::~Recorder() {
  if (pc_.inputTap() == this) pc_.setInputTap(nullptr);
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
  if (finished_) return;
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
  if (finished_) return;
  step(session::checkBlock(oneWord(label), capturePage(pc_)));
  ++checkpoints_;
}

void Recorder::finish() {
  if (finished_) return;
  writeClock();
  if (polls_ > lastPoll_) {
    std::uint64_t polls = polls_ - lastPoll_;
    for (; polls > session::kMostPollsALine; polls -= session::kMostPollsALine) {
      out_ << session::afterLine(session::kMostPollsALine, 0);
    }
    out_ << session::afterLine(polls, std::min(std::max(now(), lastMillis_) - lastMillis_, session::kMostMillisALine));
  }
  out_ << session::checkBlock(session::kEndLabel, capturePage(pc_)) << "end\n";
  out_.flush();
  ++checkpoints_;
  finished_ = true;
  if (pc_.inputTap() == this) pc_.setInputTap(nullptr);
}

void Recorder::pollBegins(InputPoll) {
  ++polls_;
  inPoll_ = true;
  // Asked at every look until a front end gives a size, then now and then.
  if (options_.screenSize && (!size_ || std::chrono::steady_clock::now() - sizeAsked_ >= kSizeInterval)) askSize();
}

void Recorder::pollEnds(InputPoll) { inPoll_ = false; }

bool Recorder::withholds(Keystroke key) {
  if (!options_.checkKey || key != *options_.checkKey) return false;
  checkpoint(labelOf(key));
  return true;
}

void Recorder::keyStored(Keystroke key) {
  if (std::find(options_.checkAt.begin(), options_.checkAt.end(), key) != options_.checkAt.end()) {
    checkpoint(labelOf(key));
  }
  step(session::keyLine(key));
}

void Recorder::flagsChanged(std::uint8_t flags) { step(session::flagsLine(flags)); }

void Recorder::mouseMoved(std::uint16_t x, std::uint16_t y) { step(session::moveLine(x, y)); }

void Recorder::buttonChanged(std::uint16_t button, bool down) { step(session::buttonLine(button, down)); }

void Recorder::clockRead(const ClockMoment& moment) {
  if (finished_) return;
  if (clockMoment_ && *clockMoment_ == moment && clockCount_ < session::kMostClockRepeats) {
    ++clockCount_;
    return;
  }
  writeClock();
  clockMoment_ = moment;
  clockCount_ = 1;
}

}  // namespace fieldbox::testing
