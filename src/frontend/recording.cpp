#include "frontend/recording.hpp"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "fieldbox/console/terminal_host.hpp"
#include "fieldbox/testing/keys.hpp"
#include "frontend/program_name.hpp"

namespace fieldbox::frontend {
namespace {

void tell(const std::string& message) { (void)std::fprintf(stderr, "fieldbox: %s\n", message.c_str()); }

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

// The same file, however named.
bool sameFile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  std::error_code error;
  return std::filesystem::equivalent(a, b, error);
}

std::optional<std::pair<std::uint16_t, std::uint16_t>> terminalSize(int fd) {
  winsize size{};
  if (fd < 0 || ::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return std::nullopt;
  return std::pair<std::uint16_t, std::uint16_t>{size.ws_col, size.ws_row};
}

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

}  // namespace

Recording::~Recording() {
  recorder_.reset();
  if (terminal_ >= 0) ::close(terminal_);
}

void Recording::finish() {
  if (!recorder_ || recorder_->finished()) return;
  recorder_->finish();
  file_.close();
  if (file_.fail()) {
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
  if (!replayed.empty() && sameFile(path, replayed)) {
    tell("FIELDBOX_RECORD and FIELDBOX_REPLAY name the same file, " + path + "; nothing is recorded");
    return nullptr;
  }
  auto recording = std::make_unique<Recording>();
  recording->path_ = path;
  recording->file_.open(path, std::ios::out | std::ios::trunc);
  if (!recording->file_) {
    tell("the recording " + path + " cannot be written (" + std::strerror(errno) + "); nothing is recorded");
    return nullptr;
  }
  testing::RecordOptions options;
  chooseCheckKeys(options);
  options.comment = std::string(kRecordedFrom) + programName();
  recording->terminal_ = ::open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC);
  // The terminal's size while the terminal shows the screen; a window or
  // a script has none to give.
  const int terminal = recording->terminal_;
  if (terminal >= 0) {
    options.screenSize = [terminal, &pc]() -> std::optional<std::pair<std::uint16_t, std::uint16_t>> {
      if (dynamic_cast<console::TerminalHost*>(pc.host()) == nullptr) return std::nullopt;
      return terminalSize(terminal);
    };
  }
  recording->recorder_ = std::make_unique<testing::Recorder>(pc, recording->file_, std::move(options));
  return recording;
}

}  // namespace fieldbox::frontend
