// The host side of the emulated DOS drives: folders opened by descriptor,
// one name at a time, never through a symbolic link, and read into plain
// entry records.
#ifndef FIELDBOX_SRC_PLATFORM_DOS_HOST_HPP
#define FIELDBOX_SRC_PLATFORM_DOS_HOST_HPP

#include <cstdint>
#include <string>
#include <vector>

namespace fieldbox::doshost {

// An open host folder; closes itself.
class Folder {
 public:
  Folder() = default;
  explicit Folder(int fd) : fd_(fd) {}
  Folder(Folder&& other) noexcept : fd_(other.release()) {}
  Folder& operator=(Folder&& other) noexcept;
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  ~Folder();

  int fd() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_ = -1;
};

// A folder named by a host path, for mounting; throws std::system_error.
Folder openMountFolder(const std::string& path);
// The folder name inside parent, if it is a real folder and not a
// symbolic link; an invalid Folder otherwise.
Folder openChild(int parent, const std::string& name);
Folder duplicate(int fd);

struct HostEntry {
  std::string name;
  bool directory = false;
  bool readOnly = false;
  std::uint16_t time = 0;  // DOS packed
  std::uint16_t date = 0;
  std::uint32_t size = 0;
};

// The plain files and folders of an open folder. Symbolic links and
// special files (devices, pipes, sockets) are left out. Times and sizes
// are read only when asked for.
std::vector<HostEntry> readFolder(int fd, bool withDetails);

// The DOS packed time and date of the folder itself.
void folderStamp(int fd, std::uint16_t& time, std::uint16_t& date);

}  // namespace fieldbox::doshost

#endif  // FIELDBOX_SRC_PLATFORM_DOS_HOST_HPP
