// The library's one exit order.
#include "kit/exit_order.hpp"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace fieldbox::kit {
namespace {

constexpr std::size_t kSteps = 4;

struct Order {
  std::array<ExitAction, kSteps> actions;
  std::array<bool, kSteps> done{};
};

Order& order() {
  // Never destroyed: the handler at exit runs after static destructors of
  // objects built after this one.
  static Order* const theOrder = new Order;
  return *theOrder;
}

void atProgramExit() { runExitOrder(0); }

}  // namespace

// The handler is registered again with each step set: handlers at exit and
// the destructors of statics run in the reverse order of their making, so
// the last registration runs before anything made since (the part that set
// the step, the clock it goes by) is gone. The earlier ones find every step
// done.
void atExit(ExitStep step, ExitAction action) {
  Order& o = order();
  const auto index = static_cast<std::size_t>(step);
  o.actions[index] = std::move(action);
  o.done[index] = false;
  (void)std::atexit(atProgramExit);
}

void runExitOrder(int signal) {
  Order& o = order();
  for (std::size_t i = 0; i < kSteps; ++i) {
    if (o.done[i] || !o.actions[i]) continue;
    o.done[i] = true;
    // Taken out first: a step that ends the program runs the rest again
    // from here, and finds itself done.
    const ExitAction action = o.actions[i];
    action(signal);
  }
}

void exitNow(int status) {
  runExitOrder(0);
  (void)std::fflush(nullptr);
  ::_exit(status);
}

void endBySignal(int signal) {
  runExitOrder(signal);
  (void)std::fflush(nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  (void)::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  (void)std::raise(signal);
  (void)std::signal(signal, SIG_DFL);
  (void)std::raise(signal);
  ::_exit(128 + signal);
}

}  // namespace fieldbox::kit
