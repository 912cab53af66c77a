// A program's processor time while it waits, read from /proc: for the
// benchmarks that set a front end's idle cost against a terminal's.
#ifndef FIELDBOX_BENCH_IDLE_CPU_HPP
#define FIELDBOX_BENCH_IDLE_CPU_HPP

#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace fieldbox::bench {

// User and system time of a process so far, in clock ticks; -1 when it is
// gone.
inline long ticksOf(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const std::size_t close = line.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(line.substr(close + 2));
  std::string field;
  long user = 0;
  long system = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) user = std::stol(field);
    if (i == 15) system = std::stol(field);
  }
  return user + system;
}

// The share of one core pid takes over span, in percent; -1 when it ended.
inline double cpuPercentOver(pid_t pid, std::chrono::steady_clock::duration span) {
  const long before = ticksOf(pid);
  const auto start = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(span);
  const long after = ticksOf(pid);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (before < 0 || after < 0) return -1;
  return 100.0 * static_cast<double>(after - before) / static_cast<double>(::sysconf(_SC_CLK_TCK)) / seconds;
}

// The pid a program wrote into a file, once it is there; -1 after 2 s.
inline long pidIn(const std::string& path) {
  for (int i = 0; i < 100; ++i) {
    std::ifstream file(path);
    long pid = 0;
    if (file >> pid && pid > 0) return pid;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return -1;
}

}  // namespace fieldbox::bench

#endif  // FIELDBOX_BENCH_IDLE_CPU_HPP
