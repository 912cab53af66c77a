// Host folders for the emulated DOS drives, through POSIX descriptors. A
// name is always opened relative to its parent's descriptor with
// O_NOFOLLOW, so a symbolic link planted inside a mounted folder can never
// lead outside it, not even by a race between a check and its use.
#include "emulated/dos_host.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>

namespace fieldbox::detail::doshost {

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// Local file systems that stamp a folder's change time from the kernel's
// clock whenever an entry is added, removed or renamed in it, and whose
// change time no program can set: ext2, ext3 and ext4; XFS; Btrfs; tmpfs;
// F2FS. Elsewhere (NFS, SMB, FUSE, overlays) the time may come from
// another clock, from a cache, or not move at all.
constexpr std::array<std::uint32_t, 5> kLocalClockFileSystems = {0xEF53, 0x58465342, 0x9123683E, 0x01021994,
                                                                 0xF2F52010};
// Whole-second stamps and a tick of up to 10 ms fit well within this.
constexpr std::int64_t kSettleSeconds = 2;
// Room for about a thousand names a call.
constexpr std::size_t kNamesBuffer = 32768;

// DOS dates run from 1980 to 2107; a host time outside that range is held
// at its nearer end.
void packLocal(std::time_t when, std::uint16_t& time, std::uint16_t& date) {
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

// Files made together share their second, and the conversion to local
// time is dear, so the last one is kept.
void packStamp(std::time_t when, std::uint16_t& time, std::uint16_t& date) {
  struct Last {
    std::time_t when = -1;
    std::uint16_t time = 0;
    std::uint16_t date = 0;
  };
  thread_local Last last;
  if (when == last.when) {
    time = last.time;
    date = last.date;
    return;
  }
  packLocal(when, time, date);
  last = {when, time, date};
}

bool inGroups(gid_t group) {
  if (group == ::getegid()) return true;
  std::array<gid_t, 256> groups{};
  const int count = ::getgroups(static_cast<int>(groups.size()), groups.data());
  return count > 0 && std::find(groups.begin(), groups.begin() + count, group) != groups.begin() + count;
}

bool maySearch(const struct stat& info) {
  constexpr mode_t kEveryone = S_IXUSR | S_IXGRP | S_IXOTH;
  if ((info.st_mode & kEveryone) == kEveryone) return true;
  const uid_t user = ::geteuid();
  if (user == 0) return true;
  if (info.st_uid == user) return (info.st_mode & S_IXUSR) != 0;
  if (inGroups(info.st_gid)) return (info.st_mode & S_IXGRP) != 0;
  return (info.st_mode & S_IXOTH) != 0;
}

Refusal refusalOf(int error) { return error == EACCES || error == EPERM ? Refusal::denied : Refusal::missing; }

}  // namespace

Folder& Folder::operator=(Folder&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    moved_ = other.moved_;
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

Folder duplicate(const Folder& folder) { return Folder(::fcntl(folder.fd(), F_DUPFD_CLOEXEC, 0)); }

void FolderNames::add(std::string_view name, bool directory) {
  items.push_back({text.size(), static_cast<std::uint16_t>(name.size()), directory});
  text.append(name);
  text.push_back('\0');
}

Opened HostFiles::openChild(const Folder& parent, const char* name) {
  if (name[0] == '\0' || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0 ||
      std::strchr(name, '/') != nullptr) {
    return {Folder{}, Refusal::missing};
  }
  Folder child(::openat(parent.fd(), name, kFolderFlags | O_NOFOLLOW));
  if (!child.valid()) return {Folder{}, refusalOf(errno)};
  return {std::move(child), Refusal::none};
}

// The names straight from getdents64, read from the start of the folder
// whatever was read of it before.
FolderNames HostFiles::readNames(const Folder& folder) {
  FolderNames names;
  if (!folder.atStart() && ::lseek(folder.fd(), 0, SEEK_SET) != 0) return names;
  folder.moved();
  alignas(dirent64) std::array<char, kNamesBuffer> buffer;
  while (true) {
    const ssize_t got = ::getdents64(folder.fd(), buffer.data(), buffer.size());
    if (got <= 0) {
      names.complete = got == 0;
      return names;
    }
    for (ssize_t at = 0; at < got;) {
      const auto* item = reinterpret_cast<const dirent64*>(buffer.data() + at);
      at += item->d_reclen;
      const char* name = item->d_name;
      if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
      bool directory = item->d_type == DT_DIR;
      if (item->d_type != DT_DIR && item->d_type != DT_REG) {
        if (item->d_type != DT_UNKNOWN) continue;
        struct stat info {};
        if (::fstatat(folder.fd(), name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode)) continue;
        directory = S_ISDIR(info.st_mode);
      }
      names.add(name, directory);
    }
  }
}

Looked HostFiles::stat(const Folder& folder, const char* name) {
  struct stat info {};
  if (::fstatat(folder.fd(), name, &info, AT_SYMLINK_NOFOLLOW) != 0) return {Details{}, refusalOf(errno)};
  if (!S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode)) return {Details{}, Refusal::missing};
  Looked looked;
  Details& details = looked.details;
  details.directory = S_ISDIR(info.st_mode);
  details.readOnly = (info.st_mode & S_IWUSR) == 0;
  packStamp(info.st_mtime, details.time, details.date);
  details.size =
      static_cast<std::uint64_t>(info.st_size) > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<std::uint32_t>(info.st_size);
  return looked;
}

// Going into a folder needs the right to search it. The superuser may
// search any; anyone else as the owner, group or other bits of its mode
// say. Where those seem to refuse, a look-up of "." inside the folder asks
// the host itself, which also weighs access lists.
FolderStat HostFiles::statFolder(const Folder& folder) {
  FolderStat result;
  struct stat info {};
  const bool seen = ::fstat(folder.fd(), &info) == 0 && (maySearch(info) || ::fstatat(folder.fd(), ".", &info, 0) == 0);
  if (!seen) {
    result.refusal = refusalOf(errno);
  } else if (!S_ISDIR(info.st_mode)) {
    result.refusal = Refusal::missing;
  }
  if (result.refusal != Refusal::none) {
    packStamp(0, result.time, result.date);
    return result;
  }
  packStamp(info.st_mtime, result.time, result.date);
  FolderVersion& version = result.version;
  version.device = static_cast<std::uint64_t>(info.st_dev);
  version.inode = static_cast<std::uint64_t>(info.st_ino);
  version.changed = {static_cast<std::int64_t>(info.st_ctim.tv_sec), static_cast<std::int64_t>(info.st_ctim.tv_nsec)};
  version.modified = {static_cast<std::int64_t>(info.st_mtim.tv_sec), static_cast<std::int64_t>(info.st_mtim.tv_nsec)};
  version.links = static_cast<std::uint64_t>(info.st_nlink);
  version.size = static_cast<std::int64_t>(info.st_size);
  return result;
}

FolderIdentity HostFiles::identify(const Folder& folder) {
  struct stat info {};
  if (::fstat(folder.fd(), &info) != 0) return {};
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

bool HostFiles::holds(const Folder& parent, const char* name, const FolderIdentity& child) {
  struct stat info {};
  if (::fstatat(parent.fd(), name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(info.st_mode)) return false;
  return FolderIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)} == child &&
         child.inode != 0;
}

bool HostFiles::stampsChanges(const Folder& folder) {
  struct statfs system {};
  if (::fstatfs(folder.fd(), &system) != 0) return false;
  const auto type = static_cast<std::uint32_t>(system.f_type);
  return std::find(kLocalClockFileSystems.begin(), kLocalClockFileSystems.end(), type) != kLocalClockFileSystems.end();
}

Instant HostFiles::now() {
  timespec clock{};
  ::clock_gettime(CLOCK_REALTIME, &clock);
  return {static_cast<std::int64_t>(clock.tv_sec), static_cast<std::int64_t>(clock.tv_nsec)};
}

HostFiles& hostFiles() {
  static HostFiles host;
  return host;
}

bool settled(const FolderVersion& version, Instant takenBefore) {
  const Instant margin{version.changed.seconds + kSettleSeconds, version.changed.nanoseconds};
  return margin < takenBefore;
}

}  // namespace fieldbox::detail::doshost
