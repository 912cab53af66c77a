// What the terminal front end costs at start and at exit against a
// terminal that never answers its queries, next to one that answers at
// once: a whole program (the demo, or the one named by FIELDBOX_BENCH_PROGRAM)
// runs on a pseudo-terminal whose other end is this process. Start is the
// time from the fork to the first frame's text; exit is the time from
// SIGTERM to the program's end, which puts the terminal back on its way.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using Clock = std::chrono::steady_clock;

// Text of the demo's first frame.
constexpr std::string_view kFirstFrame = "fieldbox demo";
constexpr auto kLimit = std::chrono::seconds(5);

const char* program() {
  const char* chosen = std::getenv("FIELDBOX_BENCH_PROGRAM");
  return chosen != nullptr ? chosen : FIELDBOX_BENCH_DEMO;
}

// The other end of the program's terminal. An answering terminal replies to
// the device attributes request (CSI c or ESC Z) and the cursor position
// report (CSI 6n) as soon as it reads them.
class Terminal {
 public:
  explicit Terminal(bool answers) : answers_(answers) {}
  ~Terminal() {
    if (child_ > 0) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
  }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  bool start() {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    child_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (child_ < 0) return false;
    if (child_ == 0) {
      ::setenv("TERM", "xterm-256color", 1);
      ::setenv("LANG", "C.UTF-8", 1);
      ::unsetenv("LC_ALL");
      ::execl(program(), program(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    return true;
  }

  // Reads until the output holds text, answering as it goes.
  bool readUntil(std::string_view text) {
    const auto deadline = Clock::now() + kLimit;
    while (seen_.find(text) == std::string::npos) {
      if (Clock::now() > deadline || !readSome(10)) return false;
    }
    return true;
  }

  // Sends SIGTERM and reads until the program has ended.
  bool end() {
    ::kill(child_, SIGTERM);
    const auto deadline = Clock::now() + kLimit;
    for (;;) {
      int status = 0;
      if (::waitpid(child_, &status, WNOHANG) == child_) {
        child_ = -1;
        return true;
      }
      if (Clock::now() > deadline) return false;
      readSome(1);
    }
  }

 private:
  bool readSome(int timeoutMilliseconds) {
    pollfd p{master_, POLLIN, 0};
    if (::poll(&p, 1, timeoutMilliseconds) <= 0) return true;
    char buffer[4096];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;
    const std::size_t from = seen_.size() > 8 ? seen_.size() - 8 : 0;
    seen_.append(buffer, static_cast<std::size_t>(n));
    if (answers_) answer(from);
    return true;
  }

  void answer(std::size_t from) {
    for (std::size_t at = from; at < seen_.size(); ++at) {
      const std::string_view rest = std::string_view(seen_).substr(at);
      if (rest.starts_with("\x1b[c") || rest.starts_with("\x1bZ")) write("\x1b[?62;22c");
      if (rest.starts_with("\x1b[6n")) write("\x1b[1;1R");
    }
  }

  void write(std::string_view bytes) const {
    if (::write(master_, bytes.data(), bytes.size()) < 0) return;
  }

  bool answers_;
  int master_ = -1;
  pid_t child_ = -1;
  std::string seen_;
};

void run(benchmark::State& state, bool answers, bool measureStart) {
  for (auto _ : state) {
    Terminal terminal(answers);
    const auto forked = Clock::now();
    if (!terminal.start() || !terminal.readUntil(kFirstFrame)) {
      state.SkipWithError("the program showed no first frame");
      return;
    }
    const auto shown = Clock::now();
    if (!terminal.end()) {
      state.SkipWithError("the program did not end on SIGTERM");
      return;
    }
    const auto ended = Clock::now();
    const auto taken = measureStart ? shown - forked : ended - shown;
    state.SetIterationTime(std::chrono::duration<double>(taken).count());
  }
}

void silentStart(benchmark::State& state) { run(state, false, true); }
void answeringStart(benchmark::State& state) { run(state, true, true); }
void silentExit(benchmark::State& state) { run(state, false, false); }
void answeringExit(benchmark::State& state) { run(state, true, false); }

BENCHMARK(answeringStart)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(silentStart)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(answeringExit)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(silentExit)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
