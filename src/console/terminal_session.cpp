// Raw mode, the setup and restore bytes, and the signal handlers that put
// the terminal back however the program leaves.
#include "terminal_session.hpp"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "kit/exit_order.hpp"

namespace fieldbox::console::session {
namespace {

constexpr std::size_t kSequenceLimit = 512;
// Signals after which the process ends: the terminal is put back, then the
// signal is raised again with its default action.
constexpr std::array<int, 9> kEndingSignals = {SIGINT,  SIGQUIT, SIGTERM, SIGHUP, SIGABRT,
                                               SIGSEGV, SIGBUS,  SIGFPE,  SIGILL};
constexpr std::array<int, 3> kOtherSignals = {SIGTSTP, SIGCONT, SIGWINCH};
// How long the drain waits at most for the terminal's answer.
constexpr long kDrainMilliseconds = 50;
constexpr std::size_t kRequestLimit = 16;

struct State {
  int fd = -1;
  termios saved{};
  termios raw{};
  std::array<char, kSequenceLimit> setup{};
  std::size_t setupLength = 0;
  std::array<char, kSequenceLimit> restore{};
  std::size_t restoreLength = 0;
  std::array<char, kRequestLimit> drainRequest{};
  std::size_t drainRequestLength = 0;
  char drainAnswerEnd = 0;
  volatile sig_atomic_t active = 0;
  volatile sig_atomic_t suspended = 0;
  volatile sig_atomic_t resized = 0;
  volatile sig_atomic_t continued = 0;
  std::array<struct sigaction, kEndingSignals.size() + kOtherSignals.size()> previous{};
  std::atomic<LastSteps> lastSteps{nullptr};
  bool handlersInstalled = false;
  bool atExitRegistered = false;
};

State state;
// Crash handlers run on their own stack, so that a stack overflow still
// gets its terminal back.
alignas(16) std::array<char, 64 * 1024> alternateStack;

void writeAll(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    const ssize_t written = ::write(fd, data, length);
    if (written < 0) {
      if (errno == EINTR) continue;
      return;
    }
    data += written;
    length -= static_cast<std::size_t>(written);
  }
}

long millisecondsNow() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

// Reads and drops what the terminal still sends (mouse reports in flight,
// answers, keys typed meanwhile), so none of it reaches the shell. The
// drain request (a cursor position report) is asked for last: once its
// answer arrives, nothing the terminal sent before it is left.
void drain(int fd) {
  if (state.drainRequestLength == 0) {
    ::tcflush(fd, TCIFLUSH);
    return;
  }
  writeAll(fd, state.drainRequest.data(), state.drainRequestLength);
  std::array<char, 256> buffer{};
  // The answer ends in a digit and its final byte; that byte typed
  // meanwhile is no end.
  char previous = 0;
  bool answered = false;
  const long deadline = millisecondsNow() + kDrainMilliseconds;
  for (int reads = 0; reads < 64 && !answered; ++reads) {
    const long left = deadline - millisecondsNow();
    if (left <= 0) break;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n <= 0) break;
    for (ssize_t i = 0; i < n && !answered; ++i) {
      const char c = buffer[static_cast<std::size_t>(i)];
      answered = c == state.drainAnswerEnd && ((previous >= '0' && previous <= '9') || previous == ';');
      previous = c;
    }
  }
  ::tcflush(fd, TCIFLUSH);
}

void putBack() {
  if (state.active == 0) return;
  state.active = 0;
  writeAll(state.fd, state.restore.data(), state.restoreLength);
  drain(state.fd);
  ::tcsetattr(state.fd, TCSAFLUSH, &state.saved);
}

void takeBack() {
  ::tcsetattr(state.fd, TCSAFLUSH, &state.raw);
  writeAll(state.fd, state.setup.data(), state.setupLength);
  state.active = 1;
}

void setDefault(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
}

void install(int signal, void (*handler)(int));

void onSignal(int signal) {
  const int savedErrno = errno;
  if (signal == SIGWINCH) {
    state.resized = 1;
  } else if (signal == SIGCONT) {
    if (state.suspended != 0) {
      state.suspended = 0;
      takeBack();
      state.continued = 1;
    }
  } else if (signal == SIGTSTP) {
    const bool wasActive = state.active != 0;
    putBack();
    state.suspended = wasActive ? 1 : 0;
    setDefault(SIGTSTP);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    // A handler has no one to tell of a failed raise.
    (void)::raise(SIGTSTP);
    // Continued: SIGCONT's handler has taken the terminal back.
    install(SIGTSTP, onSignal);
  } else {
    putBack();
    // The library's last steps (a recording's end line) come before the
    // default action; one may hold the signal and raise it again itself.
    const auto steps = state.lastSteps.load();
    if (steps != nullptr && !steps(signal)) {
      errno = savedErrno;
      return;
    }
    setDefault(signal);
    (void)::raise(signal);
  }
  errno = savedErrno;
}

// The signals the session handles. While the terminal is being put back,
// all of them wait: a second signal arriving then would find the session
// already marked inactive and end the process with the modes still raw.
sigset_t handledSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kEndingSignals) sigaddset(&set, signal);
  for (int signal : kOtherSignals) sigaddset(&set, signal);
  return set;
}

void install(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_mask = handledSignals();
  action.sa_flags = SA_RESTART | SA_ONSTACK;
  ::sigaction(signal, &action, nullptr);
}

void copyInto(std::array<char, kSequenceLimit>& buffer, std::size_t& length, std::string_view bytes) {
  length = bytes.size() < buffer.size() ? bytes.size() : buffer.size();
  if (length > 0) std::memcpy(buffer.data(), bytes.data(), length);
}

}  // namespace

bool begin(int fd, std::string_view setup, std::string_view restore) {
  if (state.active != 0) return false;
  if (::tcgetattr(fd, &state.saved) != 0) return false;
  state.fd = fd;
  state.raw = state.saved;
  // Raw input and output, but with the signal keys kept: Ctrl+C ends the
  // program and Ctrl+Z suspends it, as the user expects in a terminal.
  state.raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  state.raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  state.raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  state.raw.c_cflag = (state.raw.c_cflag & ~static_cast<tcflag_t>(CSIZE | PARENB)) | CS8;
  state.raw.c_cc[VMIN] = 0;
  state.raw.c_cc[VTIME] = 0;
  copyInto(state.setup, state.setupLength, setup);
  copyInto(state.restore, state.restoreLength, restore);
  state.drainRequestLength = 0;

  stack_t stack{};
  stack.ss_sp = alternateStack.data();
  stack.ss_size = alternateStack.size();
  ::sigaltstack(&stack, nullptr);
  std::size_t slot = 0;
  for (int signal : kEndingSignals) ::sigaction(signal, nullptr, &state.previous[slot++]);
  for (int signal : kOtherSignals) ::sigaction(signal, nullptr, &state.previous[slot++]);
  for (int signal : kEndingSignals) install(signal, onSignal);
  for (int signal : kOtherSignals) install(signal, onSignal);
  state.handlersInstalled = true;
  if (!state.atExitRegistered) {
    // Without it an exit() leaves the terminal to the other ways back:
    // stop(), the destructor and the signal handlers.
    kit::atExit(kit::ExitStep::terminal, [](int) { end(); });
    state.atExitRegistered = true;
  }
  if (::tcsetattr(fd, TCSAFLUSH, &state.raw) != 0) {
    end();
    return false;
  }
  writeAll(fd, state.setup.data(), state.setupLength);
  state.active = 1;
  return true;
}

void update(std::string_view setup, std::string_view restore) {
  sigset_t all;
  sigset_t old;
  sigfillset(&all);
  ::sigprocmask(SIG_BLOCK, &all, &old);
  copyInto(state.setup, state.setupLength, setup);
  copyInto(state.restore, state.restoreLength, restore);
  ::sigprocmask(SIG_SETMASK, &old, nullptr);
}

void setDrain(std::string_view request, char answerEnd) {
  sigset_t all;
  sigset_t old;
  sigfillset(&all);
  ::sigprocmask(SIG_BLOCK, &all, &old);
  const std::size_t length = request.size() <= kRequestLimit ? request.size() : 0;
  if (length > 0) std::memcpy(state.drainRequest.data(), request.data(), length);
  state.drainRequestLength = length;
  state.drainAnswerEnd = answerEnd;
  ::sigprocmask(SIG_SETMASK, &old, nullptr);
}

void end() {
  // A signal that comes while the terminal is put back waits until the
  // handlers are gone and then takes its old course.
  const sigset_t handled = handledSignals();
  sigset_t old;
  ::sigprocmask(SIG_BLOCK, &handled, &old);
  putBack();
  if (state.handlersInstalled) {
    std::size_t slot = 0;
    for (int signal : kEndingSignals) ::sigaction(signal, &state.previous[slot++], nullptr);
    for (int signal : kOtherSignals) ::sigaction(signal, &state.previous[slot++], nullptr);
    state.handlersInstalled = false;
    state.suspended = 0;
  }
  ::sigprocmask(SIG_SETMASK, &old, nullptr);
}

void setLastSteps(LastSteps steps) { state.lastSteps.store(steps); }

bool takeResized() {
  const bool resized = state.resized != 0;
  state.resized = 0;
  return resized;
}

bool takeContinued() {
  const bool continued = state.continued != 0;
  state.continued = 0;
  return continued;
}

}  // namespace fieldbox::console::session
