/*
 * Turns a run of the machine into a recording when the environment names a file for it.
 * recordFromEnvironment() opens the file, then stacks a buffer, a stream and the recorder on its
 * descriptor. What the recorder writes to the stream gathers in memory until a flush sends it to
 * the file. finish() ends the recording and reports on it, while an ending signal reaches the same
 * recorder through one atomic pointer, which must be cleared before the recorder goes.
 */
#include "frontend/recording.hpp"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "fieldbox/console/terminal_host.hpp"
#include "fieldbox/testing/keys.hpp"
#include "frontend/ending_signals.hpp"
#include "frontend/program_name.hpp"
#include "kit/messages.hpp"

namespace fieldbox::frontend {
namespace {

void tell(const std::string& message) { (void)std::fprintf(stderr, "%s\n", kit::said(message).c_str()); }

// Unset and empty read the same, so an empty FIELDBOX_RECORD records nothing.
std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

// The same file, however named.
bool sameFile(const std::string& a, const std::string& b) {
  // Equal names match even when no such file exists yet; on an error the comparison below gives
  // false instead of throwing.
  if (a == b) return true;
  std::error_code error;
  return std::filesystem::equivalent(a, b, error);
}

std::optional<std::pair<std::uint16_t, std::uint16_t>> terminalSize(int fd) {
  winsize size{};
  if (fd < 0 || ::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return std::nullopt;
  return std::pair<std::uint16_t, std::uint16_t>{size.ws_col, size.ws_row};
}

// An unset or unknown key name leaves the options' own check key in place; only "none" removes it.
void chooseCheckKeys(testing::RecordOptions& options) {
  const std::string key = variable("FIELDBOX_RECORD_KEY");
  if (key == "none") {
    options.checkKey.reset();
  } else if (!key.empty()) {
    if (const auto named = testing::keyNamed(key)) {
      options.checkKey = *named;
    } else {
      tell("FIELDBOX_RECORD_KEY=" + key + " names no key; F12 takes the checkpoints");
    }
  }
  const std::string list = variable("FIELDBOX_RECORD_CHECKS");
  std::size_t at = 0;
  while (at < list.size()) {
    // The last name has no comma after it, so the end of the list stands in. "F1,,F2" gives "F1",
    // an empty name that is skipped, then "F2" with the comma taken as 6; at becomes 7 and the
    // loop ends.
    const std::size_t comma = std::min(list.find(',', at), list.size());
    const std::string name = list.substr(at, comma - at);
    at = comma + 1;
    if (name.empty()) continue;
    if (const auto named = testing::keyNamed(name)) {
      options.checkAt.push_back(*named);
    } else {
      tell("FIELDBOX_RECORD_CHECKS names no key \"" + name + "\"; it takes no checkpoint");
    }
  }
}

// The recorder a signal ends: the default machine's, while it records.
std::atomic<testing::Recorder*> signalled{nullptr};

// With no recorder there is nothing to finish, so true lets the signal go on; false from the
// recorder holds it back.
bool endRecording(int signal) {
  testing::Recorder* recorder = signalled.load();
  return recorder == nullptr || recorder->endBySignal(signal);
}

}  // namespace

RecordingFile::int_type RecordingFile::overflow(int_type c) {
  if (!traits_type::eq_int_type(c, traits_type::eof())) pending_.push_back(traits_type::to_char_type(c));
  return traits_type::not_eof(c);
}

// Takes the whole count whatever the state of the file: a failed write shows only at sync().
std::streamsize RecordingFile::xsputn(const char* text, std::streamsize count) {
  pending_.append(text, static_cast<std::size_t>(count));
  return count;
}

// A write may take only part: of 10 bytes with 4 written, the last 6 go round again. After a
// failure the pending text is dropped and failed_ stays set, so later calls write nothing and
// return -1 too.
int RecordingFile::sync() {
  std::string_view rest = pending_;
  while (!rest.empty() && !failed_) {
    const ssize_t written = ::write(fd_, rest.data(), rest.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      failed_ = true;
      break;
    }
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
  pending_.clear();
  return failed_ ? -1 : 0;
}

// Returns the descriptor, or -1 with a reason worded to follow the path in the caller's message.
// O_NONBLOCK keeps the open from hanging on a pipe that has no reader.
int createRecordingFile(const std::string& path, std::string& error) {
  // Not truncated on opening: what is there is looked at first.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = errno == ELOOP ? "is a symbolic link: refused, so that the file it points to is not overwritten"
                           : std::string("cannot be written (") + std::strerror(errno) + ")";
    return -1;
  }
  // The checks ask the open descriptor, not the path, so the file examined is the one emptied
  // below.
  struct stat status {};
  const char* refusal = nullptr;
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    refusal = "is no plain file: refused";
  } else if (status.st_nlink > 1) {
    refusal = "has other names (hard links): refused, so that the file they name is not overwritten";
  } else if (status.st_uid != ::geteuid()) {
    refusal = "belongs to another user: refused";
  }
  const int flags = ::fcntl(fd, F_GETFL);
  // A refused file keeps its contents, as the truncation is tried only without a refusal. The mode
  // is set again because open() applies it only to a file it creates.
  if (refusal == nullptr && (::ftruncate(fd, 0) != 0 || ::fchmod(fd, 0600) != 0 || flags < 0 ||
                             ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)) {
    refusal = "cannot be made the recording's";
  }
  if (refusal != nullptr) {
    ::close(fd);
    error = refusal;
    return -1;
  }
  return fd;
}

Recording::~Recording() {
  // Cleared first, so that a signal finds no dying recorder, and only if it is this one's. The
  // rest goes in reverse order of making, each before what it writes to.
  if (signalled.load() == recorder_.get()) signalled.store(nullptr);
  recorder_.reset();
  stream_.reset();
  file_.reset();
}

void Recording::finish(int signal) {
  if (!recorder_ || recorder_->finished()) return;
  // A program a signal ends says nothing more on its way out, as it would
  // with no recording; the end line says how it ended.
  if (signal != 0) {
    (void)recorder_->endBySignal(signal);
    stream_->flush();
    return;
  }
  recorder_->finish();
  stream_->flush();
  // Asked after the flush, since only that makes the buffer write and learn of a failure.
  if (file_->failed() || !*stream_) {
    tell("the recording " + path_ + " could not be written in full");
    return;
  }
  tell("recorded " + std::to_string(recorder_->steps()) + " steps and " + std::to_string(recorder_->checkpoints()) +
       " checkpoints into " + path_);
}

std::unique_ptr<Recording> recordFromEnvironment(EmulatedPc& pc) {
  const std::string path = variable("FIELDBOX_RECORD");
  if (path.empty()) return nullptr;
  const std::string replayed = variable("FIELDBOX_REPLAY");
  // Must come before the file is created, which would empty the recording about to be replayed.
  if (!replayed.empty() && sameFile(path, replayed)) {
    tell("FIELDBOX_RECORD and FIELDBOX_REPLAY name the same file, " + path + "; nothing is recorded");
    return nullptr;
  }
  std::string error;
  const int fd = createRecordingFile(path, error);
  if (fd < 0) {
    tell("the recording " + path + " " + error + "; nothing is recorded");
    return nullptr;
  }
  auto recording = std::make_unique<Recording>();
  recording->path_ = path;
  recording->fd_.reset(fd);
  recording->file_ = std::make_unique<RecordingFile>(fd);
  recording->stream_ = std::make_unique<std::ostream>(recording->file_.get());
  testing::RecordOptions options;
  chooseCheckKeys(options);
  options.comment = std::string(kRecordedFrom) + programName();
  recording->terminal_.reset(::open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC));
  // The terminal's size while the terminal shows the screen; a window or
  // a script has none to give.
  const int terminal = recording->terminal_.get();
  if (terminal >= 0) {
    // The host is looked at on each call, as another front end may be attached by then. The
    // machine is held by reference and must outlive the recorder.
    options.screenSize = [terminal, &pc]() -> std::optional<std::pair<std::uint16_t, std::uint16_t>> {
      if (dynamic_cast<console::TerminalHost*>(pc.host()) == nullptr) return std::nullopt;
      return terminalSize(terminal);
    };
  }
  options.signalFile = fd;
  recording->recorder_ = std::make_unique<testing::Recorder>(pc, *recording->stream_, std::move(options));
  // A signal that ends the program ends the recording with a line that
  // says so, which its replay plays to.
  signalled.store(recording->recorder_.get());
  // The handlers go in once the pointer is set, so the step finds its recorder from the first
  // signal.
  atEndingSignal(endRecording);
  return recording;
}

}  // namespace fieldbox::frontend
