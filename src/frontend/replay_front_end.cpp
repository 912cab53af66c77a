// The replay the environment asks for: FIELDBOX_REPLAY names the recording,
// FIELDBOX_REPLAY_PACE is full (the default) or recorded,
// FIELDBOX_REPLAY_UPDATE=1 rewrites its checkpoints with the screens as they
// come out, FIELDBOX_REPLAY_PICTURES is where pictures of a failed
// checkpoint go (beside the recording by default), and FIELDBOX_FRONTEND=
// terminal or window shows it there as it runs.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "fieldbox/frontend.hpp"
#include "frontend/front_ends.hpp"
#include "frontend/program_name.hpp"
#include "kit/exit_order.hpp"
#include "kit/messages.hpp"

namespace fieldbox::frontend {
namespace {

// The status of a run whose recording could not be read or used, apart
// from 1 for a replay that found faults.
constexpr int kBadRecordingStatus = 2;
constexpr int kFaultStatus = 1;

// The front ends whose replay the handler at exit finishes.
FrontEnds* replaying = nullptr;

void tell(const std::string& message) { (void)std::fprintf(stderr, "%s\n", kit::said(message).c_str()); }

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

// A replay that cannot be what was asked for must not pass for one: the
// program ends here, before it does anything with no input.
[[noreturn]] void refuse(const std::string& message) {
  tell(message);
  std::exit(kBadRecordingStatus);
}

// The program ended by the signal that ended the recorded one, through the
// library's exit order (the terminal put back, a recording of the replay
// ended), then the handlers in force, then its default action.
[[noreturn]] void endAsRecorded(int signal) {
  replaying = nullptr;
  kit::endBySignal(signal);
}

// Written beside the recording, in a file of a name no one else has made
// (mkstemp: never through a link planted there) and for the owner alone,
// then moved over it: a rewrite cut short leaves the recording as it was.
bool rewrite(const std::string& path, const std::string& text) {
  std::string temporary = path + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return false;
  std::string_view rest = text;
  while (!rest.empty()) {
    const ssize_t written = ::write(fd, rest.data(), rest.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
  const bool closed = ::close(fd) == 0;
  const bool whole = rest.empty() && closed;
  if (!whole || std::rename(temporary.c_str(), path.c_str()) != 0) {
    (void)std::remove(temporary.c_str());
    return false;
  }
  return true;
}

// The recording the environment names, read and parsed, or the program
// ends here; another program's recording is said to be one.
session::Session readRecording(const std::string& path) {
  std::string text;
  std::string error;
  if (!testing::readFile(path, text, error)) refuse("the recording " + std::string(kit::unsaid(error)));
  session::Session session;
  if (!session::readSession(text, session, error)) refuse("the recording " + path + ", " + error);
  // Another program's recording replays until the first look at the input
  // that differs, and faults from there on: say first whose it is.
  const std::string recorded = recordedProgram(text);
  const std::string running = programName();
  if (!recorded.empty() && recorded != running) {
    tell("the recording " + path + " was made by " + recorded + ", and this program is " + running +
         "; the replay is likely to part from it");
  }
  return session;
}

// How the environment asks the replay to run: its pace, whether it takes
// the screens as the recording's new checkpoints, and where pictures of a
// failed checkpoint go.
testing::ReplayOptions replayOptions(const std::string& path) {
  testing::ReplayOptions options;
  const std::string pace = variable("FIELDBOX_REPLAY_PACE");
  if (pace == "recorded") {
    options.recordedPace = true;
  } else if (!pace.empty() && pace != "full") {
    refuse("FIELDBOX_REPLAY_PACE=" + pace + ": the pace is full or recorded");
  }
  const std::string update = variable("FIELDBOX_REPLAY_UPDATE");
  options.updateCheckpoints = !update.empty() && update != "0";
  const std::string pictures = variable("FIELDBOX_REPLAY_PICTURES");
  options.picturePrefix = pictures.empty() ? path : pictures;
  return options;
}

}  // namespace

Host* FrontEnds::startReplay(const std::string& path) {
  // A program that detaches and attaches again goes on with the same replay.
  if (replay_) {
    attached_ = Kind::replay;
    return replay_.get();
  }
  session::Session session = readRecording(path);
  testing::ReplayOptions options = replayOptions(path);
  updateCheckpoints_ = options.updateCheckpoints;
  // The recorded program was stopped there by the signal: so is this one.
  options.endedBySignal = [this](int) { finishReplay(); };
  replayPath_ = path;

  // After the terminal is back, in the exit order.
  replaying = this;
  kit::atExit(kit::ExitStep::replay, [](int) {
    if (replaying != nullptr) replaying->finishReplay();
  });

  // Only a front end asked for in the environment watches: a program's own
  // choice of the terminal would make a replay need one.
  const std::string watch = variable(std::string(kVariable).c_str());
  if (watch == "terminal" || watch == "window") {
    std::string error;
    if (Host* watcher = watch == "terminal" ? startTerminal(error) : startWindow(error)) {
      options.watcher = watcher;
      options.show = [watcher] { watcher->present(); };
    } else {
      refuse(error + "; the replay has nothing to watch it (" + std::string(kVariable) + "=" + watch + ")");
    }
  }
  replay_ = std::make_unique<testing::Replayer>(
      std::move(session), std::move(options), path, [](const std::string& fault) { tell(fault); },
      [] {
        tell("the program ignores Esc and keeps waiting after the recording's end; stopped");
        std::exit(kFaultStatus);
      });
  replay_->start(pc_);
  attached_ = Kind::replay;
  return replay_.get();
}

void FrontEnds::forgetReplay() {
  if (replaying == this) replaying = nullptr;
}

void FrontEnds::finishReplay() {
  if (!replay_) return;
  replay_->finish(pc_);
  const testing::ReplayResult& result = replay_->result();
  if (updateCheckpoints_ && !result.updated.empty()) {
    if (rewrite(replayPath_, result.updated)) {
      tell("the recording " + replayPath_ +
           " now holds the screens as replayed: " + std::to_string(result.checkpoints - result.equal) + " of its " +
           std::to_string(result.checkpoints) + " checkpoints changed");
    } else {
      tell("the recording " + replayPath_ + " could not be rewritten");
    }
  }
  if (result.passed()) {
    const std::string_view signal = session::signalName(result.endSignal);
    tell("replayed " + replayPath_ + ": " + std::to_string(result.stepsReplayed) + " steps; " +
         std::to_string(result.equal) + " of " + std::to_string(result.checkpoints) + " checkpoints equal" +
         (signal.empty() ? "" : "; it ends by " + std::string(signal) + ", as the recorded program did"));
    if (result.endSignal != 0) endAsRecorded(result.endSignal);
    return;
  }
  tell("replay of " + replayPath_ + " failed: " + std::to_string(result.faults.size()) + " fault(s), told above");
  // The program's own status would say it passed; the program's handlers
  // at exit are skipped, the library's steps after this one still run.
  kit::exitNow(kFaultStatus);
}

}  // namespace fieldbox::frontend
