// The terminal front end over /dev/tty.
#include "fieldbox/console/terminal_host.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#if defined(__linux__)
#include <linux/kd.h>
#include <linux/tiocl.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "fieldbox/console/screen_frame.hpp"
#include "terminal_session.hpp"
#include "terminfo_keys.hpp"

namespace fieldbox::console {
namespace {

using namespace std::chrono_literals;

// Frames are at most this often: about 60 a second.
constexpr auto kFrameInterval = 16ms;
// Empty keyboard checks in a row before a check waits for input, and how
// long it waits then: a key still ends the wait at once.
constexpr unsigned kBusyChecks = 4;
constexpr int kIdleWaitMilliseconds = 20;
// How long a lone ESC waits for the rest of a sequence before it is the
// Esc key.
constexpr auto kEscapeDelay = 25ms;
// How long the front end waits at start for the answers to its queries.
constexpr int kQueryWaitMilliseconds = 200;
// The Linux console's lock lights and shift state are read this often.
constexpr auto kConsolePollInterval = 20ms;
// How often the terminal is read when the program asks for the shift
// flags or the mouse rather than the keyboard.
constexpr auto kReadInterval = 4ms;

constexpr std::string_view kMouseOn = "\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h";
constexpr std::string_view kMouseOff = "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l";
constexpr std::string_view kQueries = "\x1b[?2026$p\x1b[?u\x1b[c";
// Kitty flags: disambiguate (1), event types (2), alternate keys (4) and
// every key as an escape code (8), which brings the lock modifiers.
constexpr std::string_view kKittyPush = "\x1b[>15u";
constexpr std::string_view kKittyPop = "\x1b[<u";
constexpr std::string_view kOtherKeysOn = "\x1b[>4;1m";
constexpr std::string_view kOtherKeysOff = "\x1b[>4m";

std::string setupBytes(bool kitty) {
  std::string bytes = "\x1b[?1049h\x1b[?25l";
  bytes += kMouseOn;
  bytes += kitty ? kKittyPush : kOtherKeysOn;
  return bytes;
}

std::string restoreBytes(bool kitty, bool linuxConsole) {
  // CAN first: it ends any sequence a frame cut off by a signal left
  // open; then the end of a synchronized frame the signal cut short.
  std::string bytes = "\x18\x1b[?2026l";
  bytes += kMouseOff;
  bytes += kitty ? kKittyPop : kOtherKeysOff;
  bytes += "\x1b[0m";
  bytes += linuxConsole ? "\x1b[?0c" : "\x1b[0 q";
  bytes += "\x1b[?25h\x1b[?1049l";
  return bytes;
}

bool trueColourTerminal() {
  const char* colourTerm = std::getenv("COLORTERM");
  if (colourTerm == nullptr) return false;
  const std::string_view value = colourTerm;
  return value == "truecolor" || value == "24bit";
}

void terminalSize(int fd, std::uint16_t& width, std::uint16_t& height) {
  winsize size{};
  if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    width = size.ws_col;
    height = size.ws_row;
  } else {
    width = 80;
    height = 25;
  }
}

bool isLinuxConsole(int fd) {
#if defined(__linux__)
  char leds = 0;
  return ::ioctl(fd, KDGKBLED, &leds) == 0;
#else
  (void)fd;
  return false;
#endif
}

}  // namespace

bool TerminalHost::start(EmulatedPc& pc, std::string& error) {
  if (running()) return true;
  if (::isatty(STDOUT_FILENO) == 0) {
    error =
        "fieldbox: standard output is not a terminal (a pipe or a file?), and the screen needs one. "
        "Run the program in a terminal.";
    return false;
  }
  fd_ = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0) {
    error = std::string("fieldbox: cannot open the terminal /dev/tty: ") + std::strerror(errno);
    return false;
  }
  linuxConsole_ = isLinuxConsole(fd_);
  TerminalTraits traits;
  traits.trueColour = trueColourTerminal();
  traits.linuxConsole = linuxConsole_;
  terminalSize(fd_, traits.width, traits.height);
  writer_ = ScreenWriter(traits);

  const char* term = std::getenv("TERM");
  if (term != nullptr && !linuxConsole_ && !knownTerminal(term)) extraKeys_ = terminfoKeys(term, fd_);
  options_ = DecoderOptions{};
  options_.extra = extraKeys_;

  if (!session::begin(fd_, setupBytes(false), restoreBytes(false, linuxConsole_))) {
    error = "fieldbox: cannot put the terminal into raw mode";
    ::close(fd_);
    fd_ = -1;
    return false;
  }
  pc_ = &pc;
  translator_.emplace(pc, linuxConsole_ ? ModifierReports::fromConsole : ModifierReports::withKeys);
  queryTerminal();
  pc.attachHost(this);
  dirty_ = true;
  present();
  return true;
}

// Asks for synchronized output and the kitty protocol; the primary device
// attributes, which every terminal answers, mark the end of the answers.
void TerminalHost::queryTerminal() {
  writeOut(std::string(kQueries));
  const auto deadline = Clock::now() + std::chrono::milliseconds(kQueryWaitMilliseconds);
  bool answered = false;
  while (!answered && Clock::now() < deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    readInput(static_cast<int>(left.count()) + 1);
    std::size_t at = 0;
    while (at < input_.size()) {
      const Decoded d = decodeInput(std::span(input_).subspan(at), options_);
      if (d.consumed == 0) break;
      if (d.event.kind == InputKind::attributesReply) answered = true;
      if (d.event.kind == InputKind::syncReply || d.event.kind == InputKind::kittyReply ||
          d.event.kind == InputKind::attributesReply) {
        handleReply(d.event);
        input_.erase(input_.begin() + static_cast<std::ptrdiff_t>(at),
                     input_.begin() + static_cast<std::ptrdiff_t>(at + d.consumed));
      } else {
        at += d.consumed;  // a key typed meanwhile stays for the program
      }
    }
  }
}

void TerminalHost::handleReply(const InputEvent& event) {
  if (event.kind == InputKind::syncReply) {
    writer_.setSyncOutput(event.value == 1 || event.value == 2);
  } else if (event.kind == InputKind::kittyReply && !kitty_) {
    kitty_ = true;
    options_.kittyLocks = true;
    translator_->setReports(ModifierReports::asKeys);
    std::string switchOver(kOtherKeysOff);
    switchOver += kKittyPush;
    writeOut(switchOver);
    session::update(setupBytes(true), restoreBytes(true, linuxConsole_));
  }
}

void TerminalHost::stop() {
  if (!running()) return;
  dirty_ = true;
  present();
  pc_->attachHost(nullptr);
  pc_ = nullptr;
  translator_.reset();
  session::end();
  ::close(fd_);
  fd_ = -1;
}

void TerminalHost::writeOut(const std::string& bytes) {
  const char* data = bytes.data();
  std::size_t length = bytes.size();
  while (length > 0) {
    const ssize_t written = ::write(fd_, data, length);
    if (written < 0) {
      if (errno == EINTR) continue;
      return;
    }
    data += written;
    length -= static_cast<std::size_t>(written);
  }
  bytesWritten_ += bytes.size();
}

void TerminalHost::present() {
  if (!running()) return;
  checkSignals();
  if (!dirty_) return;
  output_.clear();
  writer_.render(captureFrame(*pc_), output_);
  translator_->setOrigin(writer_.originRow(), writer_.originColumn());
  if (!output_.empty()) {
    writeOut(output_);
    ++framesWritten_;
  }
  dirty_ = false;
  lastFrame_ = Clock::now();
}

// The machine says so before a write to screen memory, so the frame shown
// here holds the earlier changes only and the screen stays marked changed.
// A program that writes without ever looking at its input (a long sort
// reporting its progress) is still shown at the frame rate.
void TerminalHost::screenChanged(EmulatedPc& pc) {
  if (&pc == pc_ && dirty_ && Clock::now() - lastFrame_ >= kFrameInterval) present();
  dirty_ = true;
}

void TerminalHost::checkSignals() {
  // A terminal resized while the program was stopped sent its SIGWINCH to
  // the shell, not to this process: after a suspend the size is read again.
  const bool resized = session::takeResized();
  const bool continued = session::takeContinued();
  if (resized || continued) {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    terminalSize(fd_, width, height);
    writer_.resize(width, height);
    dirty_ = true;
  }
}

void TerminalHost::readInput(int timeoutMilliseconds) {
  pollfd p{fd_, POLLIN, 0};
  if (::poll(&p, 1, timeoutMilliseconds) <= 0 || (p.revents & POLLIN) == 0) return;
  std::uint8_t buffer[512];
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n <= 0) return;
    input_.insert(input_.end(), buffer, buffer + n);
    if (static_cast<std::size_t>(n) < sizeof buffer) return;
  }
}

void TerminalHost::processInput() {
  std::size_t at = 0;
  held_ = false;
  while (at < input_.size()) {
    DecoderOptions options = options_;
    // Bytes that began a sequence long enough ago are all there will be.
    options.final = pendingSince_ != Clock::time_point{} && Clock::now() - pendingSince_ >= kEscapeDelay;
    const Decoded d = decodeInput(std::span(input_).subspan(at), options);
    if (d.consumed == 0) {
      if (pendingSince_ == Clock::time_point{}) pendingSince_ = Clock::now();
      break;
    }
    pendingSince_ = {};
    // A release waits, and what came after it, until its press is seen.
    held_ = translator_->holds(d.event, Clock::now());
    if (held_) break;
    at += d.consumed;
    if (d.event.kind == InputKind::syncReply || d.event.kind == InputKind::kittyReply) {
      handleReply(d.event);
    } else {
      handleEvent(d.event);
    }
  }
  input_.erase(input_.begin(), input_.begin() + static_cast<std::ptrdiff_t>(at));
}

void TerminalHost::handleEvent(const InputEvent& event) {
  // The console's shift state is read as its key arrives.
  const std::uint8_t consoleShift = linuxConsole_ && event.kind == InputKind::key ? consoleShiftState() : 0;
  if (translator_->feed(event, Clock::now(), consoleShift)) dirty_ = true;
}

// The Linux console's shift state, TIOCL_GETSHIFTSTATE.
std::uint8_t TerminalHost::consoleShiftState() const {
#if defined(__linux__)
  char state = TIOCL_GETSHIFTSTATE;
  if (::ioctl(fd_, TIOCLINUX, &state) != 0) return 0;
  return static_cast<std::uint8_t>(state);
#else
  return 0;
#endif
}

// The Linux console knows its lock states and which modifiers are down;
// a pseudo-terminal answers neither question.
void TerminalHost::followConsoleLocks() {
#if defined(__linux__)
  if (!linuxConsole_) return;
  const auto now = Clock::now();
  if (now - consolePolled_ < kConsolePollInterval) return;
  consolePolled_ = now;
  char leds = 0;
  if (::ioctl(fd_, KDGKBLED, &leds) == 0) translator_->followConsoleLocks(static_cast<std::uint8_t>(leds));
  translator_->followConsoleShift(consoleShiftState());
#endif
}

void TerminalHost::waitForInput(int timeoutMilliseconds) {
  // Before a wait the screen is brought up to date.
  present();
  int timeout = timeoutMilliseconds;
  if (pendingSince_ != Clock::time_point{}) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(kEscapeDelay - (Clock::now() - pendingSince_));
    timeout = left.count() < 0 ? 0 : static_cast<int>(left.count()) + 1;
  }
  if (held_) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(translator_->holdEnds() - Clock::now());
    timeout = std::min(timeout, left.count() < 0 ? 0 : static_cast<int>(left.count()) + 1);
  }
  readInput(timeout);
  processInput();
}

void TerminalHost::pumpInput(EmulatedPc& pc, InputPoll poll) {
  if (&pc != pc_) return;
  checkSignals();
  // The shift flags and the mouse are asked for many times a pass of a
  // wait loop; the terminal is read for them only now and then.
  const auto now = Clock::now();
  if (poll == InputPoll::keyboardCheck || poll == InputPoll::keyboardRead || now - lastRead_ >= kReadInterval ||
      !input_.empty()) {
    lastRead_ = now;
    readInput(0);
    processInput();
  }
  // The driver answers this poll with the buttons as they are now: a
  // press fed so far has been seen once it has.
  if (poll == InputPoll::mouse) translator_->mousePolled();
  followConsoleLocks();
  translator_->expire(Clock::now());
  Keyboard& keyboard = pc.keyboard();
  if (poll == InputPoll::keyboardRead) {
    // The program waits for a key: so does the front end.
    while (keyboard.pending() == 0 && running()) {
      waitForInput(100);
      followConsoleLocks();
      translator_->expire(Clock::now());
    }
  } else if (poll == InputPoll::keyboardCheck) {
    if (keyboard.pending() != 0) {
      emptyChecks_ = 0;
    } else if (++emptyChecks_ >= kBusyChecks) {
      waitForInput(kIdleWaitMilliseconds);
    }
  }
  if (dirty_ && Clock::now() - lastFrame_ >= kFrameInterval) present();
}

}  // namespace fieldbox::console
