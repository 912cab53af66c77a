// A recording of the default machine, asked for through the environment:
// FIELDBOX_RECORD names the file, FIELDBOX_RECORD_KEY the key that takes a
// checkpoint (F12 unless named; "none" for none), FIELDBOX_RECORD_CHECKS
// the keys, by name and separated by commas, that take one as they come.
#ifndef FIELDBOX_SRC_FRONTEND_RECORDING_HPP
#define FIELDBOX_SRC_FRONTEND_RECORDING_HPP

#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

#include "fieldbox/emulated_pc.hpp"
#include "fieldbox/testing/session.hpp"
#include "kit/file_descriptor.hpp"

namespace fieldbox::frontend {

// The recording's file: what the recorder writes is kept until its flush
// and then written with one call, so that the file holds only whole steps
// whenever a signal's end line comes after them.
class RecordingFile final : public std::streambuf {
 public:
  explicit RecordingFile(int fd) : fd_(fd) {}
  int fd() const { return fd_; }
  bool failed() const { return failed_; }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* text, std::streamsize count) override;
  int sync() override;

 private:
  int fd_;
  std::string pending_;
  bool failed_ = false;
};

class Recording {
 public:
  Recording() = default;
  Recording(const Recording&) = delete;
  Recording& operator=(const Recording&) = delete;
  ~Recording();

  // The last screen and the end line, or the end line of the signal the
  // program ends by; said on standard error.
  void finish(int signal = 0);

 private:
  friend std::unique_ptr<Recording> recordFromEnvironment(EmulatedPc& pc);

  std::string path_;
  kit::FileDescriptor fd_;
  std::unique_ptr<RecordingFile> file_;
  std::unique_ptr<std::ostream> stream_;
  kit::FileDescriptor terminal_;
  std::unique_ptr<testing::Recorder> recorder_;
};

// The recording the environment asks for, started, or null for none (with
// what went wrong said on standard error). The file is made for the owner
// alone (it holds every key typed, passwords too), and never through a link:
// a symbolic link, a file with other hard links, or a file of another user
// at the path is refused, so that nothing it points to is overwritten.
std::unique_ptr<Recording> recordFromEnvironment(EmulatedPc& pc);

// The file for a recording, opened as above; -1 with why in error.
int createRecordingFile(const std::string& path, std::string& error);

}  // namespace fieldbox::frontend

#endif  // FIELDBOX_SRC_FRONTEND_RECORDING_HPP
