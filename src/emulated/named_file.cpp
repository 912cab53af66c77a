/*
 * Reads a whole file or pipe into a string, up to a size limit, and words each failure as the end
 * of a sentence that the caller can put after the name. The name is opened without blocking, and
 * its kind is then checked on the open descriptor, so the check and the reading concern the same
 * file. When a read finds nothing yet, poll waits for the writer. On failure text is left empty.
 */
#include "emulated/named_file.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace fieldbox::detail {
namespace {

// Closes the file on each way out of readNamedFile; copying is barred because two owners would
// close the same number twice.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

std::string sizeText(std::size_t limit) {
  return limit >= (std::size_t{1} << 20) ? std::to_string(limit >> 20) + " MB" : std::to_string(limit) + " bytes";
}

// What a name that is no file is, for the refusal.
const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "no plain file";
}

}  // namespace

bool readNamedFile(const std::string& path, std::size_t limit, std::string& text, std::string& error,
                   std::chrono::milliseconds silence) {
  text.clear();
  // Non-blocking, so that opening a FIFO no one writes to returns at once.
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.fd() < 0) {
    error = std::string("cannot be opened (") + std::strerror(errno) + ")";
    return false;
  }
  struct stat status {};
  if (::fstat(file.fd(), &status) != 0) {
    error = std::string("cannot be read (") + std::strerror(errno) + ")";
    return false;
  }
  const bool pipe = S_ISFIFO(status.st_mode);
  if (!pipe && !S_ISREG(status.st_mode)) {
    error = std::string("is ") + kindOf(status.st_mode) + ", not a file";
    return false;
  }
  // An early refusal for plain files; a pipe has no size to ask for, and a file may grow, so the
  // loop checks again.
  if (!pipe && static_cast<std::size_t>(status.st_size) > limit) {
    error = "is larger than " + sizeText(limit);
    return false;
  }
  std::array<char, 1 << 16> piece{};
  for (;;) {
    const ssize_t n = ::read(file.fd(), piece.data(), piece.size());
    if (n > 0) {
      // Tested before appending, so text never exceeds the limit; exactly limit bytes are
      // accepted.
      if (text.size() + static_cast<std::size_t>(n) > limit) {
        error = "is larger than " + sizeText(limit);
        text.clear();
        return false;
      }
      text.append(piece.data(), static_cast<std::size_t>(n));
      continue;
    }
    if (n == 0) return true;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) break;
    // A pipe whose writer has not sent the rest yet.
    pollfd ready{file.fd(), POLLIN, 0};
    // The wait starts anew after each piece, so silence bounds one gap and not the whole transfer.
    const int polled = ::poll(&ready, 1, static_cast<int>(silence.count()));
    if (polled == 0) {
      const long long waited = silence.count();
      error = "sent nothing for " +
              (waited >= 1000 ? std::to_string(waited / 1000) + " s" : std::to_string(waited) + " ms") +
              ": a pipe whose writer never ends";
      text.clear();
      return false;
    }
    if (polled < 0 && errno != EINTR) break;
  }
  error = std::string("cannot be read (") + std::strerror(errno) + ")";
  text.clear();
  return false;
}

}  // namespace fieldbox::detail
