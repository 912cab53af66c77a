// A recording of the default machine, asked for through the environment:
// FIELDBOX_RECORD names the file, FIELDBOX_RECORD_KEY the key that takes a
// checkpoint (F12 unless named; "none" for none), FIELDBOX_RECORD_CHECKS
// the keys, by name and separated by commas, that take one as they come.
#ifndef FIELDBOX_SRC_FRONTEND_RECORDING_HPP
#define FIELDBOX_SRC_FRONTEND_RECORDING_HPP

#include <fstream>
#include <memory>
#include <string>

#include "fieldbox/emulated_pc.hpp"
#include "fieldbox/testing/session.hpp"

namespace fieldbox::frontend {

class Recording {
 public:
  Recording() = default;
  Recording(const Recording&) = delete;
  Recording& operator=(const Recording&) = delete;
  ~Recording();

  // The last screen and the end line; said on standard error.
  void finish();

 private:
  friend std::unique_ptr<Recording> recordFromEnvironment(EmulatedPc& pc);

  std::string path_;
  std::ofstream file_;
  int terminal_ = -1;
  std::unique_ptr<testing::Recorder> recorder_;
};

// The recording the environment asks for, started, or null for none (with
// what went wrong said on standard error).
std::unique_ptr<Recording> recordFromEnvironment(EmulatedPc& pc);

}  // namespace fieldbox::frontend

#endif  // FIELDBOX_SRC_FRONTEND_RECORDING_HPP
