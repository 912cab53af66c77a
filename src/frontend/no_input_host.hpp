// The front end of a machine that has no one at its keyboard: no terminal,
// no window, no script. The screen stays in memory. A wait for a key is
// told once on standard error, naming the routine that waits, and then
// ended as if Esc were pressed; a program that goes on waiting pauses
// before each further Esc, so it never spins.
#ifndef FIELDBOX_SRC_FRONTEND_NO_INPUT_HOST_HPP
#define FIELDBOX_SRC_FRONTEND_NO_INPUT_HOST_HPP

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "fieldbox/emulated_pc.hpp"
#include "fieldbox/host.hpp"

namespace fieldbox::frontend {

class NoInputHost final : public Host {
 public:
  using Report = std::function<void(const std::string&)>;
  using Pause = std::function<void(std::chrono::milliseconds)>;

  // The report goes to standard error and the pause sleeps, unless a test
  // passes its own.
  explicit NoInputHost(Report report = {}, Pause pause = {});

  void pumpInput(EmulatedPc& pc, InputPoll poll) override;

  std::uint64_t escapesGiven() const { return escapes_; }

 private:
  void endTheWait(EmulatedPc& pc);

  Report report_;
  Pause pause_;
  unsigned emptyChecks_ = 0;
  std::uint64_t escapes_ = 0;
};

// The one line that says what happened, for the routine that waits (null
// for the program's own loop).
std::string noInputMessage(const char* routine);

}  // namespace fieldbox::frontend

#endif  // FIELDBOX_SRC_FRONTEND_NO_INPUT_HOST_HPP
