// A file descriptor the library opened and must close: closed when its
// owner goes, once, and never one it was lent.
#ifndef FIELDBOX_SRC_KIT_FILE_DESCRIPTOR_HPP
#define FIELDBOX_SRC_KIT_FILE_DESCRIPTOR_HPP

#include <unistd.h>

#include <utility>

namespace fieldbox::kit {

class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() { reset(); }
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return fd_; }
  bool open() const { return fd_ >= 0; }
  // Closes what it holds, and holds fd from now on.
  void reset(int fd = -1) {
    if (fd_ >= 0) (void)::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

}  // namespace fieldbox::kit

#endif  // FIELDBOX_SRC_KIT_FILE_DESCRIPTOR_HPP
