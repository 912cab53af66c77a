#include "frontend/ending_signals.hpp"

#include <signal.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>

#include "console/terminal_session.hpp"

namespace fieldbox::frontend {
namespace {

constexpr std::array<int, 4> kSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

std::array<std::atomic<LastStep>, 4> steps{};
std::array<struct sigaction, kSignals.size()> previous{};
bool installed = false;

std::size_t slotOf(int signal) {
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    if (kSignals[i] == signal) return i;
  }
  return 0;
}

// The steps in order; false when one holds the signal. A crash (which the
// terminal session's handler also sees) runs none: what the program did
// up to it is all in the recording already, and nothing is sure of itself.
bool lastSteps(int signal) {
  if (std::find(kSignals.begin(), kSignals.end(), signal) == kSignals.end()) return true;
  for (const std::atomic<LastStep>& step : steps) {
    const LastStep call = step.load();
    if (call != nullptr && !call(signal)) return false;
  }
  return true;
}

void onSignal(int signal) {
  const int savedErrno = errno;
  if (!lastSteps(signal)) {
    errno = savedErrno;
    return;
  }
  // Its own course: the action before ours, the default. The signal is
  // blocked while its handler runs, so it comes once this one returns.
  ::sigaction(signal, &previous[slotOf(signal)], nullptr);
  (void)::raise(signal);
  errno = savedErrno;
}

}  // namespace

void atEndingSignal(LastStep step) {
  for (std::atomic<LastStep>& slot : steps) {
    LastStep empty = nullptr;
    if (slot.compare_exchange_strong(empty, step)) break;
  }
  if (installed) return;
  installed = true;
  // While the terminal is held its session's handlers come first: they put
  // the terminal back, then run these.
  console::session::setLastSteps(lastSteps);
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    struct sigaction now {};
    if (::sigaction(kSignals[i], nullptr, &now) != 0 || now.sa_handler != SIG_DFL || (now.sa_flags & SA_SIGINFO) != 0) {
      continue;
    }
    previous[i] = now;
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    for (const int other : kSignals) sigaddset(&action.sa_mask, other);
    action.sa_flags = SA_RESTART;
    ::sigaction(kSignals[i], &action, nullptr);
  }
}

}  // namespace fieldbox::frontend
