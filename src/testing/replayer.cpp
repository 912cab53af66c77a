// A recording played back into a machine, with its checkpoints compared.
#include "testing/replayer.hpp"

#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>

#include "emulated/named_file.hpp"
#include "kit/messages.hpp"
#include "testing/pictures.hpp"

namespace fieldbox::testing {
namespace {

// Empty keyboard checks in a row that make a wait, past the recording's
// end: a program may look for a key once or twice on its way out.
constexpr unsigned kChecksThatWait = 4;
// Escs given past the end before a program that ignores them is stopped.
constexpr std::uint64_t kMostEscapes = 100'000;
// A recording a tenth this size holds days of typing.
constexpr std::size_t kLargestRecording = std::size_t{256} << 20;

bool isKeyboardPoll(InputPoll poll) { return poll == InputPoll::keyboardCheck || poll == InputPoll::keyboardRead; }

}  // namespace

Replayer::Replayer(session::Session session, ReplayOptions options, std::string name, Report report,
                   std::function<void()> stuck)
    : session_(std::move(session)),
      options_(std::move(options)),
      name_(std::move(name)),
      report_(std::move(report)),
      stuck_(std::move(stuck)) {
  if (!stuck_) {
    stuck_ = [this] {
      (void)std::fprintf(stderr, "fieldbox: replay of %s: the program ignores Esc and keeps waiting; stopped\n",
                         name_.c_str());
      std::abort();
    };
  }
  replayed_.resize(session_.checkpoints.size());
  result_.read = true;
  result_.steps = session_.steps.size();
  result_.endSignal = session_.endSignal;
}

// The clock keeps a callback into this object, so the replayer must outlive every reading;
// replay() puts the old clock back before its local replayer goes. The moment taken here is what
// the due times of a recorded pace are counted from.
void Replayer::start(EmulatedPc& pc) {
  started_ = std::chrono::steady_clock::now();
  pc.clock().useReadings([this] { return nextReading(); });
}

// The readings in their order, each as many times as it was read; past the
// last, the last again: the clock stands still where the recording ended.
ClockMoment Replayer::nextReading() {
  // With counts of 2 and 1, the first two calls give the first moment, the third gives the second,
  // and every later call repeats the second. A recording with no readings gives the default moment
  // throughout.
  if (clockAt_ < session_.clock.size()) {
    const session::ClockReading& reading = session_.clock[clockAt_];
    lastReading_ = reading.moment;
    if (++clockUsed_ >= reading.count) {
      ++clockAt_;
      clockUsed_ = 0;
    }
  }
  return lastReading_;
}

void Replayer::pumpInput(EmulatedPc& pc, InputPoll poll) {
  // Counted before the steps are looked up, because a step's look is numbered from 1. Looks of
  // every kind count here, shift flags and mouse included.
  ++polls_;
  const std::vector<session::Step>& steps = session_.steps;
  // Steps of one look are all given in it, in file order: with steps at looks 1, 38 and 38, looks
  // 2 to 37 give nothing and look 38 gives both.
  while (next_ < steps.size() && steps[next_].poll <= polls_) {
    const session::Step& step = steps[next_];
    if (options_.recordedPace) {
      // Due times are counted from the start, not from the step before, so a late step doesn't
      // push back the ones after it. The show callback runs before the sleep, and only when there
      // is one.
      const auto due = started_ + std::chrono::milliseconds(step.millis);
      if (std::chrono::steady_clock::now() < due) {
        if (options_.show) options_.show();
        std::this_thread::sleep_until(due);
      }
    }
    apply(pc, step);
    ++next_;
    ++result_.stepsReplayed;
  }
  // The last recorded look still belongs to the recording: with 37 looks recorded, look 38 is the
  // first that can be past the end.
  if (next_ == steps.size() && polls_ > session_.polls) afterTheEnd(pc, poll);
}

void Replayer::screenChanged(EmulatedPc& pc) {
  if (options_.watcher != nullptr) options_.watcher->screenChanged(pc);
}

void Replayer::apply(EmulatedPc& pc, const session::Step& step) {
  switch (step.kind) {
    case session::StepKind::key:
      pc.keyboard().pushKey(static_cast<std::uint8_t>(step.first), static_cast<std::uint8_t>(step.second));
      break;
    case session::StepKind::flags: pc.keyboard().setFlags(static_cast<std::uint8_t>(step.first)); break;
    case session::StepKind::move: pc.mouseDriver().moveTo(step.first, step.second); break;
    case session::StepKind::press: pc.mouseDriver().press(step.first); break;
    case session::StepKind::release: pc.mouseDriver().release(step.first); break;
    // The front end's size says what the user saw; the screen is the same.
    case session::StepKind::size: break;
    // The screen is compared before later steps of the same look are given; first is the
    // checkpoint's index here.
    case session::StepKind::check: compare(pc, step.first); break;
  }
}

std::string Replayer::checkpointName(std::size_t index) const {
  const session::Checkpoint& check = session_.checkpoints[index];
  if (session_.endCheck == index) return "the end checkpoint (line " + std::to_string(check.firstLine) + ")";
  std::size_t number = 1;
  // The end checkpoint takes no number, so the others count on as if it weren't there; index 2 is
  // "checkpoint 3" unless the end checkpoint stands before it.
  for (std::size_t i = 0; i < index; ++i) number += session_.endCheck == i ? 0 : 1;
  return "checkpoint " + std::to_string(number) + " (" + check.label + ", line " + std::to_string(check.firstLine) +
         ")";
}

void Replayer::compare(EmulatedPc& pc, std::size_t index) {
  const Page actual = capturePage(pc);
  // Kept before the comparison, so that an update has the page of every checkpoint reached, equal
  // or not.
  replayed_[index] = actual;
  ++result_.checkpoints;
  const std::optional<PageDifference> difference = firstDifference(session_.checkpoints[index].page, actual);
  if (!difference) {
    ++result_.equal;
    return;
  }
  // When checkpoints are being updated a difference is no fault, but it isn't counted as equal
  // either.
  if (options_.updateCheckpoints) return;
  if (!result_.firstDifference) result_.firstDifference = difference;
  std::string text = checkpointName(index) + " differs";
  text += difference->kind == PageDifference::Kind::cell ? " at " : ": ";
  text += difference->text;
  if (!options_.picturePrefix.empty()) {
    // The picture number is the place among all checkpoints, the end one included, so it can
    // differ from the number in the fault's text. If a picture can't be written, only the pictures
    // line is left out and the difference is still told.
    const std::string stem = options_.picturePrefix + ".check" + std::to_string(index + 1);
    std::string error;
    if (pictures::writePng(session_.checkpoints[index].page, stem + ".expected.png", error) &&
        pictures::writePng(actual, stem + ".actual.png", error)) {
      text += "\n  pictures: " + stem + ".expected.png, " + stem + ".actual.png";
    }
  }
  fault(text);
}

void Replayer::fault(const std::string& text) {
  const std::string full = "replay of " + name_ + ": " + text;
  result_.faults.push_back(full);
  if (report_) report_(full);
}

void Replayer::afterTheEnd(EmulatedPc& pc, InputPoll poll) {
  // Told once, at the first look of any kind past the end. If the callback returns, the program
  // goes on and its waits are ended by Esc below, without a fault.
  if (session_.endSignal != 0 && !signalled_) {
    signalled_ = true;
    if (options_.endedBySignal) options_.endedBySignal(session_.endSignal);
  }
  if (!isKeyboardPoll(poll)) return;
  // Keys still in the buffer mean the program isn't waiting yet, so the count of empty checks
  // starts again. Mouse and shift-flag looks in between neither add to that count nor clear it.
  if (pc.keyboard().pending() != 0) {
    emptyChecks_ = 0;
    return;
  }
  // A read waits at once. Of checks, the first three return here and the fourth goes on to the
  // Esc, after which the count starts over.
  if (poll != InputPoll::keyboardRead && ++emptyChecks_ < kChecksThatWait) return;
  emptyChecks_ = 0;
  if (!toldTheEnd_ && session_.endSignal == 0) {
    toldTheEnd_ = true;
    fault("the program waits for a key after the recording's end (line " + std::to_string(session_.endLine) +
          "): the recording holds " + std::to_string(session_.polls) + " looks at the input, this is look " +
          std::to_string(polls_) + "; the wait ends as if Esc were pressed");
  }
  // Reached first at Esc 100,001. A stuck callback that returns is called again at each later
  // wait, and the Esc is still pushed.
  if (++escapes_ > kMostEscapes) stuck_();
  pc.keyboard().pushKey(kCharEscape, kScanEscape);
}

void Replayer::finish(EmulatedPc& pc) {
  // A second call must not compare the end checkpoint or tell the steps left again.
  if (finished_) return;
  finished_ = true;
  if (next_ < session_.steps.size()) {
    fault("the program ended before the recording did: " + std::to_string(session_.steps.size() - next_) + " of its " +
          std::to_string(session_.steps.size()) + " steps were not given, from line " +
          std::to_string(session_.steps[next_].line) + " on");
  }
  // Compared even when steps were left over, and before the update below, which needs this page in
  // replayed_. A checkpoint never reached has no page there, so its recorded block stays as it
  // was.
  if (session_.endCheck) compare(pc, *session_.endCheck);
  if (options_.updateCheckpoints) result_.updated = session::withCheckpoints(session_, replayed_);
}

std::string ReplayResult::report() const {
  if (!read) return error;
  std::string text;
  // Any fault replaces the summary, one fault a line. In an update the differences make no faults,
  // so the summary can read "2 of 3 checkpoints equal".
  for (const std::string& fault : faults) text += (text.empty() ? "" : "\n") + fault;
  if (!text.empty()) return text;
  const std::string_view signal = session::signalName(endSignal);
  return std::to_string(stepsReplayed) + " steps replayed; " + std::to_string(equal) + " of " +
         std::to_string(checkpoints) + " checkpoints equal" +
         (signal.empty() ? std::string() : "; the recording ends by " + std::string(signal));
}

ReplayResult replay(EmulatedPc& pc, std::string_view recording, const std::function<void()>& program,
                    const ReplayOptions& options, std::string_view name) {
  session::Session session;
  std::string error;
  // Read in full before the machine is touched: a recording that is refused leaves the host and
  // clock alone, and the program isn't run.
  if (!session::readSession(recording, session, error)) {
    ReplayResult unread;
    unread.error = std::string(name) + ", " + error;
    return unread;
  }
  Replayer replayer(std::move(session), options, std::string(name));
  Host* const previousHost = pc.host();
  const DosClock previousClock = pc.clock();
  replayer.start(pc);
  pc.attachHost(&replayer);
  if (program) program();
  replayer.finish(pc);
  // Host and clock both point into the local replayer, so both are put back before it is
  // destroyed, and after finish() has compared the last screen.
  pc.attachHost(previousHost);
  pc.clock() = previousClock;
  return replayer.result();
}

bool readFile(const std::string& path, std::string& text, std::string& error) {
  // Bounded, so that a device or a pipe that never ends (FIELDBOX_REPLAY=
  // /dev/zero) is refused rather than read for ever.
  std::string reason;
  if (detail::readNamedFile(path, kLargestRecording, text, reason)) return true;
  error = kit::said(path + " " + reason);
  return false;
}

}  // namespace fieldbox::testing
