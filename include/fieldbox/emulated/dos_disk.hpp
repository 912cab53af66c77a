// The emulated DOS drives, current directory, disk transfer area and file
// search, mapped onto host folders.
//
// A drive is a host folder mounted under a letter. DOS sees its files and
// folders under 8.3 names: a host name that has a faithful 8.3 form is shown
// in capitals; any other (too long, two dots, characters DOS forbids, a
// device name, a name that clashes with another once in capitals) gets a
// unique alias BASE~N.EXT within its folder, while numbers last (a million
// to a stem; past that the entry is not shown). A host name that begins with
// "." is a hidden entry named from the rest. Host symbolic links are never
// followed and never shown, so nothing outside a mounted folder can be
// reached through it, whatever path or pattern a program gives.
//
// Each service reads the folders on its path afresh, and each routine's
// bracket of services reads each folder once; besides, the names of a wide
// folder on a local file system are kept while a stat shows the folder
// unchanged since a moment well after its last change. Sizes, times
// and the read-only bit are read as a search hands each entry out.
//
// The instance built by default mounts C: on the process's working folder
// and makes it the current drive.
#ifndef FIELDBOX_EMULATED_DOS_DISK_HPP
#define FIELDBOX_EMULATED_DOS_DISK_HPP

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "fieldbox/export.h"
#include "fieldbox/platform.hpp"

FIELDBOX_API_BEGIN
namespace fieldbox {

namespace detail::doshost {
class HostFiles;
}

class DosDisk {
 public:
  DosDisk();
  ~DosDisk();
  DosDisk(const DosDisk&) = delete;
  DosDisk& operator=(const DosDisk&) = delete;

  // --- set-up: these throw (std::invalid_argument, std::system_error) on a
  // bad letter or a host folder that cannot be opened; the DOS services
  // below never throw.
  // Mounts hostFolder as drive letter ("A" to "Z", either case), replacing
  // what was mounted there; the drive's current directory is its root.
  void mount(char letter, const std::string& hostFolder);
  // Takes the drive away. If it was current, the lowest mounted drive
  // becomes current (or the letter stays current, with nothing behind it).
  void unmount(char letter);
  bool mounted(char letter) const;
  std::string hostFolder(char letter) const;
  // The drive's volume label, up to 11 characters (shown in capitals);
  // empty for none, as at mount.
  void setVolumeLabel(char letter, std::string_view label);
  // Adds read-only, hidden or system bits (0x07 at most) to the entry at
  // the absolute DOS path dosPath of the drive, as ATTRIB would. The host
  // has no such bits; they are kept here, by host path, until unmount.
  void setAttributes(char letter, std::string_view dosPath, std::uint8_t bits);
  // The host name behind the entry at the absolute DOS path dosPath of the
  // drive ("\\REPORTS\\QUARTE~1.TEX"), as a path from the mounted folder
  // ("Reports/quarterly report.text"); none for a path that names no entry.
  std::optional<std::string> hostName(char letter, std::string_view dosPath);

  // --- DOS services ------------------------------------------------------
  // 0Eh: selects the drive (0 = A:) if one is mounted there; returns the
  // number of drive letters DOS knows (at least 5, as LASTDRIVE=E).
  std::uint8_t selectDisk(std::uint8_t drive);
  std::uint8_t currentDisk() const;  // 19h
  // 1Ah and 2Fh. At start the transfer area is DOS's default one, the 128
  // bytes at offset 80h of the program's prefix, held here.
  void setTransferArea(DiskTransferArea area);
  DiskTransferArea transferArea() const;
  // 3Bh: the path ends at its first zero byte; an optional drive, then
  // directories separated by "\" (or "/", which DOS also accepts).
  DosResult setCurrentDirectory(std::string_view path);
  // 47h: drive 0 is the current drive, 1 is A:.
  DosResult currentDirectory(std::uint8_t drive, std::span<char, kDosPathBufferSize> buffer) const;
  // 4Eh and 4Fh over the transfer area in force. The area's first 21
  // bytes hold the search as DOS keeps it, so a search goes on from
  // whatever area holds it.
  DosResult findFirst(std::string_view pattern, std::uint16_t attributes);
  DosResult findNext();
  // A routine's bracket around a run of the services above (see
  // Platform::dosBeginListing): within it each folder is read once, as it
  // was when first listed; brackets nest.
  void beginListing();
  void endListing();

  // For tests: the host's file functions the disk calls from now on (see
  // src/emulated/dos_host.hpp), which must outlive their use; nullptr for
  // the host's own.
  FIELDBOX_INTERNAL void useHostFiles(detail::doshost::HostFiles* files);

 private:
  // The drives, the searches and the listings kept, apart from this face
  // (src/emulated/dos_disk_state.hpp).
  struct FIELDBOX_INTERNAL State;
  std::unique_ptr<State> state_;
};

}  // namespace fieldbox
FIELDBOX_API_END

#endif  // FIELDBOX_EMULATED_DOS_DISK_HPP
