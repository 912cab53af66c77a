// What the emulated DOS disk keeps behind its public face: the drives with
// their open host folders, the searches under way, and the listings kept.
#ifndef FIELDBOX_SRC_EMULATED_DOS_DISK_STATE_HPP
#define FIELDBOX_SRC_EMULATED_DOS_DISK_STATE_HPP

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "emulated/dos_host.hpp"
#include "emulated/dos_listing.hpp"
#include "fieldbox/emulated/dos_disk.hpp"

namespace fieldbox {

namespace detail::dosdisk {

// DOS functions read their path up to the first zero byte.
inline std::string_view asciz(std::string_view text) { return text.substr(0, text.find('\0')); }

inline bool isSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace detail::dosdisk

// One entry of an emulated directory as a search hands it back.
struct DosEntry {
  std::array<char, kDtaNameLength> name{};  // the 8.3 name, "." or "..", ended by a zero byte
  std::uint8_t attribute = 0;
  std::uint16_t time = 0;  // DOS packed time and date of last change
  std::uint16_t date = 0;
  std::uint32_t size = 0;
};

struct FIELDBOX_INTERNAL DosDisk::State {
  struct Drive {
    std::shared_ptr<const detail::doshost::Folder> root;  // the mounted host folder; none when nothing is mounted
    std::string hostFolder;
    std::string currentDirectory;  // from the root, no leading backslash
    std::string volumeLabel;
    std::map<std::string, std::uint8_t> extraAttributes;  // by host path

    bool mounted() const { return root != nullptr; }
  };
  // A search under way. It hands out, in DOS-name order, the entries of its
  // own (the volume label, or "." and "..") and then those of the folder
  // whose name and type, as read with the name, can match; each of those is
  // looked at on the host as it is handed out, as DOS reads a directory.
  struct Search {
    struct Candidate {
      std::uint32_t item = 0;  // in listing's entries
      std::uint8_t marks = 0;  // attribute bits the host has no place for
    };
    std::uint32_t serial = 0;
    std::uint8_t attribute = 0;
    std::vector<DosEntry> own;
    std::vector<Candidate> candidates;
    std::shared_ptr<const detail::doshost::Folder> folder;
    std::shared_ptr<const detail::dosdisk::Listing> listing;
    // What comes after the last match: no more files, or a read fault where
    // the folder could not be read to its end.
    std::uint16_t end = kDosNoMoreFiles;

    std::size_t size() const { return own.size() + candidates.size(); }
  };
  // The next match of a search from a position, and the position after it;
  // or why there is none.
  struct Next {
    DosEntry entry;
    std::size_t after = 0;
    std::uint16_t error = 0;
  };
  // A directory of a drive found from a DOS path, opened.
  struct Resolved {
    std::shared_ptr<const detail::doshost::Folder> folder;
    std::string hostPath;  // from the mounted folder, each name after a "/"
    std::vector<std::string> dosPath;
    std::uint16_t error = 0;  // why there is no folder
    // The folder's own stat, when the look-up took one, and a moment before.
    std::optional<detail::doshost::FolderStat> stat;
    detail::doshost::Instant taken;

    static Resolved failure(std::uint16_t code) {
      Resolved resolved;
      resolved.error = code;
      return resolved;
    }
  };
  // A folder's listing, and the folder's own stat taken just before.
  struct Seen {
    std::shared_ptr<const detail::dosdisk::Listing> listing;
    detail::doshost::FolderStat stat;
  };
  // One folder on the path last resolved, and its own stat once a look-up
  // ended there.
  struct Step {
    std::string dosName;
    std::shared_ptr<const detail::doshost::Folder> folder;
    std::string hostName;  // in the folder above
    detail::doshost::FolderIdentity identity;
    std::string hostPath;
    std::optional<detail::doshost::FolderStat> stat;
    detail::doshost::Instant taken;
  };
  // What one service, or one bracket of services a routine opens, has read
  // and opened: the folders it listed, by drive and host path, and the
  // folders on the path it resolved last. A walk so reads each folder once
  // however the host changes meanwhile; at the end of the service or the
  // bracket all is let go, so the next sees the host as it is. Each folder
  // held was opened by name from its parent without following a link, as
  // any other, and is used again only while it is still there under that
  // name: one moved out of the mounted folder meanwhile has left the drive.
  struct Held {
    std::map<std::string, Seen, std::less<>> seen;
    std::size_t names = 0;
    std::uint8_t drive = 0;
    std::vector<Step> path;
  };
  // Let go of what is held at the end of a service outside a bracket.
  class Service {
   public:
    explicit Service(State& state) : state_(state) {}
    ~Service() {
      if (state_.brackets == 0) state_.held = Held{};
    }
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

   private:
    State& state_;
  };
  static constexpr std::size_t kSearchSlots = 8;

  const Drive* driveAt(std::uint8_t drive) const;
  Drive* driveAt(std::uint8_t drive);
  std::optional<std::uint8_t> parseDrive(std::string_view& path) const;
  static std::optional<std::vector<std::string>> namesOf(const Drive& drive, std::string_view directoryPath);
  // The host path, from the mounted folder, of the entry at an absolute
  // DOS path of the drive, or none.
  std::optional<std::string> hostPathOf(std::uint8_t drive, std::string_view dosPath);
  Resolved resolve(std::uint8_t drive, std::string_view directoryPath);
  // The folder of that drive and host path, seen during this service or
  // bracket.
  Seen see(std::uint8_t drive, const Resolved& resolved);
  Seen see(std::uint8_t drive, const std::string& hostPath, const detail::doshost::Folder& folder,
           const detail::doshost::FolderStat* stat = nullptr, detail::doshost::Instant taken = {});
  Search gather(std::uint8_t drive, Resolved resolved, const detail::dosnames::FcbName& wanted, std::uint8_t attribute);
  Next next(const Search& search, std::size_t from);
  void writeFound(const DosEntry& entry);

  std::array<Drive, kDosDriveLetters> drives{};
  std::uint8_t current = 2;
  // DOS's default transfer area, the last 128 bytes of the program's
  // prefix.
  static constexpr std::size_t kDefaultAreaSize = 128;
  std::array<std::uint8_t, kDefaultAreaSize> defaultArea{};
  DiskTransferArea transferArea{defaultArea};
  std::array<Search, kSearchSlots> searches{};
  std::size_t nextSlot = 0;
  std::uint32_t nextSerial = 1;
  detail::dosdisk::ListingCache listings;
  Held held;
  unsigned brackets = 0;
  detail::doshost::HostFiles* files = &detail::doshost::hostFiles();
};

}  // namespace fieldbox

#endif  // FIELDBOX_SRC_EMULATED_DOS_DISK_STATE_HPP
