// The processor time the demo takes while it waits for a key with its
// screen served to a page that headless Chromium keeps open, against the
// same demo in a tmux pane, each measured from /proc over the same span
// after it has settled; and the entry form served, whose cursor blinks, so
// that the program sends the page a change some nine times a second.
// Goal: below 1 % of a core for the served programs.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "idle_cpu.hpp"

extern char** environ;

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr auto kSettle = 3s;
constexpr auto kSpan = 10s;

pid_t spawn(const std::vector<std::string>& arguments, const std::string& errors) {
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &files, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&files);
  return pid;
}

void end(pid_t pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  ::waitpid(pid, nullptr, 0);
}

std::string textOf(const std::string& path) {
  std::ifstream file(path);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Established loopback connections to port, as the kernel lists them.
int connectionsTo(unsigned port) {
  std::ifstream tcp("/proc/net/tcp");
  std::string line;
  std::array<char, 8> local{};
  (void)std::snprintf(local.data(), local.size(), ":%04X", port);
  int count = 0;
  while (std::getline(tcp, line)) {
    std::istringstream fields(line);
    std::string slot;
    std::string here;
    std::string there;
    std::string state;
    fields >> slot >> here >> there >> state;
    if (state == "01" && here.size() > 5 && here.substr(here.size() - 5) == local.data()) ++count;
  }
  return count;
}

// The share of a core the program takes served to a page in Chromium;
// connected tells whether the page's socket was seen.
double servedPercent(const std::string& program, const fs::path& folder, bool& connected) {
  const std::string errors = (folder / "program.txt").string();
  const pid_t served = spawn({program, "--web"}, errors);
  std::string url;
  for (int i = 0; i < 200 && url.empty(); ++i) {
    const std::string text = textOf(errors);
    const std::size_t at = text.find("http://");
    if (at != std::string::npos && text.find('\n', at) != std::string::npos) {
      url = text.substr(at, text.find_first_of(" \n", at) - at);
    }
    std::this_thread::sleep_for(20ms);
  }
  connected = false;
  if (url.empty()) {
    end(served);
    return -1;
  }
  const unsigned port = static_cast<unsigned>(std::stoul(url.substr(url.rfind(':') + 1)));
  std::vector<std::string> browser = {"chromium",
                                      "--headless",
                                      "--disable-gpu",
                                      "--no-first-run",
                                      "--disable-background-networking",
                                      "--disable-component-update",
                                      "--disable-sync",
                                      "--user-data-dir=" + (folder / "profile").string()};
  if (::geteuid() == 0) browser.emplace_back("--no-sandbox");  // Chromium's sandbox will not start as root
  browser.push_back(url);
  const pid_t chromium = spawn(browser, (folder / "chromium.txt").string());
  for (int i = 0; i < 500 && connectionsTo(port) == 0; ++i) std::this_thread::sleep_for(20ms);
  std::this_thread::sleep_for(kSettle);
  connected = connectionsTo(port) > 0;
  const double percent = fieldbox::bench::cpuPercentOver(served, kSpan);
  end(chromium);
  end(served);
  std::error_code ignored;
  fs::remove_all(folder / "profile", ignored);
  return percent;
}

}  // namespace

int main() {
  const fs::path folder = fs::temp_directory_path() / ("fieldbox-web-idle-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  bool demoConnected = false;
  bool entryConnected = false;
  const double webPercent = servedPercent(FIELDBOX_DEMO, folder, demoConnected);
  const double entryPercent = servedPercent(FIELDBOX_ENTRY, folder, entryConnected);

  // The peer: the same program in a terminal, in a tmux server of its own.
  const std::string socket = (folder / "tmux.sock").string();
  const std::string pidFile = (folder / "demo.pid").string();
  double terminalPercent = -1;
  if (const pid_t started = spawn({"tmux", "-S", socket, "-f", "/dev/null", "new-session", "-d", "-x", "80", "-y", "25",
                                   "echo $$ > " + pidFile + "; exec " FIELDBOX_DEMO},
                                  "/dev/null");
      started > 0) {
    ::waitpid(started, nullptr, 0);
    const long pid = fieldbox::bench::pidIn(pidFile);
    std::this_thread::sleep_for(kSettle);
    if (pid > 0) terminalPercent = fieldbox::bench::cpuPercentOver(static_cast<pid_t>(pid), kSpan);
    const pid_t killer = spawn({"tmux", "-S", socket, "kill-server"}, "/dev/null");
    if (killer > 0) ::waitpid(killer, nullptr, 0);
  }
  std::error_code ignored;
  fs::remove_all(folder, ignored);

  std::printf("idle CPU of the demo waiting for a key, over %lld s:\n", static_cast<long long>(kSpan.count()));
  std::printf("  served to a page in headless Chromium%s: %.2f %% of a core (goal below 1 %%)\n",
              demoConnected ? "" : " (NOT CONNECTED)", webPercent);
  std::printf("  the entry form served, its cursor blinking%s: %.2f %% of a core (goal below 1 %%)\n",
              entryConnected ? "" : " (NOT CONNECTED)", entryPercent);
  std::printf("  terminal (tmux pane), the peer:        %.2f %% of a core\n", terminalPercent);
  return demoConnected && entryConnected ? 0 : 1;
}
