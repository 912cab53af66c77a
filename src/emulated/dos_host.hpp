// The host side of the emulated DOS drives: folders opened by descriptor,
// one name at a time, never through a symbolic link, read into plain
// records, and the version that shows a folder unchanged since it was read.
//
// The disk reaches the host only through HostFiles, whose default forwards
// to the host's own functions; a test puts its own clock or failures in
// front of them.
#ifndef FIELDBOX_SRC_EMULATED_DOS_HOST_HPP
#define FIELDBOX_SRC_EMULATED_DOS_HOST_HPP

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fieldbox::detail::doshost {

// An open host folder; closes itself. It knows whether its read position
// may have left the start, so that a folder just opened is read without a
// seek first.
class Folder {
 public:
  Folder() = default;
  explicit Folder(int fd) : fd_(fd) {}
  Folder(Folder&& other) noexcept : fd_(other.release()), moved_(other.moved_) {}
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
  bool atStart() const { return !moved_; }
  void moved() const { moved_ = true; }

 private:
  int fd_ = -1;
  mutable bool moved_ = false;
};

// A folder named by a host path, for mounting; throws std::system_error.
Folder openMountFolder(const std::string& path);
Folder duplicate(const Folder& folder);

// Why the host gave no folder or entry: it is not there (or is a symbolic
// link, a device, a pipe), or the host refuses this process.
enum class Refusal : std::uint8_t { none, missing, denied };

struct Opened {
  Folder folder;
  Refusal refusal = Refusal::none;
};

// The plain files and folders of a folder, by name: the names lie back to
// back in one string, each ended by a zero byte.
struct FolderNames {
  struct Item {
    std::size_t offset = 0;
    std::uint16_t length = 0;
    bool directory = false;
  };
  std::string text;
  std::vector<Item> items;
  bool complete = false;  // false when the folder could not be read to its end

  std::string_view name(const Item& item) const { return {text.data() + item.offset, item.length}; }
  const char* terminated(const Item& item) const { return text.data() + item.offset; }
  void add(std::string_view name, bool directory);
};

// What a search shows of an entry besides its name.
struct Details {
  bool directory = false;
  bool readOnly = false;
  std::uint16_t time = 0;  // DOS packed
  std::uint16_t date = 0;
  std::uint32_t size = 0;
};

struct Looked {
  Details details;
  Refusal refusal = Refusal::none;
};

// A moment of the host's real-time clock, the clock file times come from.
struct Instant {
  std::int64_t seconds = 0;
  std::int64_t nanoseconds = 0;
  // clang-tidy 14 takes the defaulted comparison's zero for a pointer.
  auto operator<=>(const Instant&) const = default;  // NOLINT(modernize-use-nullptr)
};

// What shows that a folder's names have not changed: the folder itself
// (device and inode) and the stamps and counts every change of its
// entries moves.
struct FolderVersion {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  Instant changed;
  Instant modified;
  std::uint64_t links = 0;
  std::int64_t size = 0;
  bool operator==(const FolderVersion&) const = default;
};

// Where a folder lies on the host, which goes with it wherever it is moved.
struct FolderIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FolderIdentity&) const = default;
};

// A folder itself: its version and the DOS packed time and date of its
// last change; refused where this process may not search it.
struct FolderStat {
  FolderVersion version;
  std::uint16_t time = 0;
  std::uint16_t date = 0;
  Refusal refusal = Refusal::none;
};

class HostFiles {
 public:
  HostFiles() = default;
  HostFiles(const HostFiles&) = delete;
  HostFiles& operator=(const HostFiles&) = delete;
  virtual ~HostFiles() = default;

  // The folder name inside parent, if it is a real folder, not a symbolic
  // link, that this process may list.
  virtual Opened openChild(const Folder& parent, const char* name);
  // Symbolic links and special files (devices, pipes, sockets) are left
  // out. The type readdir gives serves; only where the file system gives
  // none is the entry looked at.
  virtual FolderNames readNames(const Folder& folder);
  // The entry name of the folder, not followed if it is a link; missing if
  // it has gone or is no longer a plain file or folder.
  virtual Looked stat(const Folder& folder, const char* name);
  virtual FolderStat statFolder(const Folder& folder);
  // The folder's identity; all zero where it cannot be had.
  virtual FolderIdentity identify(const Folder& folder);
  // Whether the entry name inside parent is still the folder of that
  // identity: not moved away, removed, or replaced by another.
  virtual bool holds(const Folder& parent, const char* name, const FolderIdentity& child);
  // Whether the folder's file system stamps every change of a folder from
  // this machine's clock; not network or user-space file systems, where an
  // unchanged version proves nothing.
  virtual bool stampsChanges(const Folder& folder);
  virtual Instant now();
};

// The default, the host's own functions.
HostFiles& hostFiles();

// Whether a folder of that version, stat'ed after the moment taken, had
// its last change long enough before that moment that any later change
// must carry a later change time. A file system stamps a change with its
// clock's coarse tick, or in whole seconds, so a change just after the
// last one may carry the same time to the nanosecond.
bool settled(const FolderVersion& version, Instant takenBefore);

}  // namespace fieldbox::detail::doshost

#endif  // FIELDBOX_SRC_EMULATED_DOS_HOST_HPP
