// The front end of a replay: it hands the machine the recording's steps at
// the looks at the input they were recorded at, the clock's readings in
// their order, and compares the screen with each checkpoint as the program
// reaches it. It reads no terminal; a watcher, if given, is shown the
// screen and paced.
//
// After the recording's last look, a wait for a key is a wait the recording
// does not hold: it is a fault, told once, and ended as if Esc were
// pressed (at a read at once, at a check after a few empty ones), so that
// the program runs to its end instead of hanging; a program that ignores
// Esc as well is stopped. A recording a signal ended ends at its last
// look by that signal instead: the waits after it are none of the program's.
#ifndef FIELDBOX_SRC_TESTING_REPLAYER_HPP
#define FIELDBOX_SRC_TESTING_REPLAYER_HPP

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "fieldbox/emulated_pc.hpp"
#include "fieldbox/host.hpp"
#include "fieldbox/testing/session.hpp"
#include "testing/session_format.hpp"

namespace fieldbox::testing {

class Replayer final : public Host {
 public:
  using Report = std::function<void(const std::string&)>;

  // name is the recording as the faults name it; report hears of each
  // fault as it is found; stuck is called for a program that goes on
  // waiting after the Escs (by default: a message and abort).
  Replayer(session::Session session, ReplayOptions options, std::string name, Report report = {},
           std::function<void()> stuck = {});

  // The machine's clock to the recording's readings, and the pace's start.
  void start(EmulatedPc& pc);
  // The end: the last checkpoint compared, steps left told.
  void finish(EmulatedPc& pc);

  void pumpInput(EmulatedPc& pc, InputPoll poll) override;
  void screenChanged(EmulatedPc& pc) override;

  const ReplayResult& result() const { return result_; }

 private:
  void apply(EmulatedPc& pc, const session::Step& step);
  void compare(EmulatedPc& pc, std::size_t index);
  void fault(const std::string& text);
  void afterTheEnd(EmulatedPc& pc, InputPoll poll);
  ClockMoment nextReading();
  std::string checkpointName(std::size_t index) const;

  session::Session session_;
  ReplayOptions options_;
  std::string name_;
  Report report_;
  std::function<void()> stuck_;
  ReplayResult result_;
  std::vector<std::optional<Page>> replayed_;
  std::chrono::steady_clock::time_point started_;
  std::uint64_t polls_ = 0;
  std::size_t next_ = 0;
  std::size_t clockAt_ = 0;
  std::uint32_t clockUsed_ = 0;
  ClockMoment lastReading_;
  bool toldTheEnd_ = false;
  bool signalled_ = false;
  unsigned emptyChecks_ = 0;
  std::uint64_t escapes_ = 0;
  bool finished_ = false;
};

}  // namespace fieldbox::testing

#endif  // FIELDBOX_SRC_TESTING_REPLAYER_HPP
