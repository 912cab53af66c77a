// Host folders for the emulated DOS drives, through POSIX descriptors. A
// name is always opened relative to its parent's descriptor with
// O_NOFOLLOW, so a symbolic link planted inside a mounted folder can never
// lead outside it, not even by a race between a check and its use.
#include "platform/dos_host.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <system_error>

namespace fieldbox::doshost {

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// DOS dates run from 1980 to 2107; a host time outside that range is held
// at its nearer end.
void packStamp(std::time_t when, std::uint16_t& time, std::uint16_t& date) {
  std::tm local{};
  if (localtime_r(&when, &local) == nullptr || local.tm_year < 80) {
    time = 0;
    date = (1 << 5) | 1;
    return;
  }
  if (local.tm_year > 207) {
    time = static_cast<std::uint16_t>((23 << 11) | (59 << 5) | 29);
    date = static_cast<std::uint16_t>((127 << 9) | (12 << 5) | 31);
    return;
  }
  const int seconds = local.tm_sec > 59 ? 59 : local.tm_sec;
  time = static_cast<std::uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (seconds / 2));
  date = static_cast<std::uint16_t>(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
}

}  // namespace

Folder& Folder::operator=(Folder&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.release();
  }
  return *this;
}

Folder::~Folder() {
  if (fd_ >= 0) ::close(fd_);
}

Folder openMountFolder(const std::string& path) {
  const int fd = ::open(path.c_str(), kFolderFlags);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), "cannot mount " + path);
  return Folder(fd);
}

Folder openChild(int parent, const std::string& name) {
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) return Folder{};
  return Folder(::openat(parent, name.c_str(), kFolderFlags | O_NOFOLLOW));
}

Folder duplicate(int fd) { return Folder(::fcntl(fd, F_DUPFD_CLOEXEC, 0)); }

std::vector<HostEntry> readFolder(int fd, bool withDetails) {
  std::vector<HostEntry> entries;
  Folder copy = duplicate(fd);
  if (!copy.valid()) return entries;
  DIR* dir = ::fdopendir(copy.fd());
  if (dir == nullptr) return entries;
  copy.release();  // the stream owns it now
  ::rewinddir(dir);
  while (const dirent* item = ::readdir(dir)) {
    const std::string name = item->d_name;
    if (name == "." || name == "..") continue;
    HostEntry entry;
    entry.name = name;
    if (!withDetails && (item->d_type == DT_DIR || item->d_type == DT_REG)) {
      entry.directory = item->d_type == DT_DIR;
      entries.push_back(std::move(entry));
      continue;
    }
    struct stat info {};
    if (::fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode)) continue;
    entry.directory = S_ISDIR(info.st_mode);
    entry.readOnly = (info.st_mode & S_IWUSR) == 0;
    packStamp(info.st_mtime, entry.time, entry.date);
    entry.size = static_cast<std::uint64_t>(info.st_size) > 0xFFFFFFFFull ? 0xFFFFFFFFu
                                                                          : static_cast<std::uint32_t>(info.st_size);
    entries.push_back(std::move(entry));
  }
  ::closedir(dir);
  return entries;
}

void folderStamp(int fd, std::uint16_t& time, std::uint16_t& date) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    time = 0;
    date = (1 << 5) | 1;
    return;
  }
  packStamp(info.st_mtime, time, date);
}

}  // namespace fieldbox::doshost
