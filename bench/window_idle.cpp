// The processor time the demo takes while it waits for a key, shown in a
// window (on a virtual display of this run's own, with SDL's dummy sound
// device open) against the same demo in a tmux pane, each measured from
// /proc over the same span after it has settled. Goal: below 1 % of a core
// for the window.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "idle_cpu.hpp"
#include "window/xvfb/virtual_display.hpp"

namespace {

using namespace std::chrono_literals;

constexpr auto kSettle = 2s;
constexpr auto kSpan = 10s;

// The share of one core pid takes over kSpan, once it has settled.
double idlePercent(pid_t pid) {
  std::this_thread::sleep_for(kSettle);
  return fieldbox::bench::cpuPercentOver(pid, kSpan);
}

}  // namespace

int main() {
  fieldbox::window::test::VirtualDisplay display;
  std::string error;
  if (!display.start(error)) {
    (void)std::fprintf(stderr, "bench_window_idle: %s\n", error.c_str());
    return 1;
  }
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  const pid_t window = fieldbox::window::test::spawnWith(display.name(), {FIELDBOX_DEMO, "--window"}, "/dev/null");
  const double windowPercent = idlePercent(window);
  ::kill(window, SIGTERM);
  ::waitpid(window, nullptr, 0);

  // The peer: the same program in a terminal, in a tmux server of its own,
  // started by a shell that says its pid first.
  const std::string base = "/tmp/fieldbox-idle-" + std::to_string(::getpid());
  const std::string socket = base + ".sock";
  const std::string pidFile = base + ".pid";
  using fieldbox::window::test::spawnWith;
  using fieldbox::window::test::waitFor;
  const std::vector<std::string> tmux = {"tmux", "-S", socket, "-f", "/dev/null"};
  auto command = tmux;
  for (const char* part : {"new-session", "-d", "-x", "80", "-y", "25"}) command.emplace_back(part);
  command.push_back("echo $$ > " + pidFile + "; exec " FIELDBOX_DEMO);
  double terminalPercent = -1;
  if (const pid_t started = spawnWith(display.name(), command, "/dev/null"); started > 0) {
    (void)waitFor(started, 10);
    const long pid = fieldbox::bench::pidIn(pidFile);
    if (pid > 0) terminalPercent = idlePercent(static_cast<pid_t>(pid));
    auto kill = tmux;
    kill.emplace_back("kill-server");
    (void)waitFor(spawnWith(display.name(), kill, "/dev/null"), 10);
  }
  ::unlink(socket.c_str());
  ::unlink(pidFile.c_str());

  std::printf("idle CPU of the demo waiting for a key, over %lld s:\n", static_cast<long long>(kSpan.count()));
  std::printf("  window (SDL, sound on its dummy driver): %.2f %% of a core (goal below 1 %%)\n", windowPercent);
  std::printf("  terminal (tmux pane), the peer:        %.2f %% of a core\n", terminalPercent);
  return 0;
}
