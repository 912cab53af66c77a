/// \file
/// The emulated DOS drives, current directory, disk transfer area and file
/// search, mapped onto host folders.
///
/// A drive is a host folder mounted under a letter. DOS sees its files and
/// folders under 8.3 names: a host name that has a faithful 8.3 form is
/// shown in capitals; any other (too long, two dots, characters DOS forbids,
/// a device name, a name that clashes with another once in capitals) gets a
/// unique alias BASE~N.EXT within its folder, while numbers last (a million
/// to a stem; past that the entry is not shown). A host name that begins
/// with "." is a hidden entry named from the rest. Host symbolic links are
/// never followed and never shown, so nothing outside a mounted folder can
/// be reached through it, whatever path or pattern a program gives.
///
/// Each service reads the folders on its path afresh, and each routine's
/// bracket of services reads each folder once; besides, the names of a wide
/// folder on a local file system are kept while a stat shows the folder
/// unchanged since a moment well after its last change. Sizes, times and
/// the read-only bit are read as a search hands each entry out.
///
/// The instance built by default mounts C: on the process's working folder
/// and makes it the current drive.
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

/// \addtogroup devices
/// @{

/// The DOS drives, their current directories, the disk transfer area and
/// the file search, on host folders. The set-up calls throw
/// (std::invalid_argument, std::system_error) on a bad letter or a host
/// folder that cannot be opened; the DOS services never throw.
class DosDisk {
 public:
  /// Mounts C: on the process's working folder and makes it current; where
  /// the working folder has gone, C: stays current with nothing behind it.
  DosDisk();
  /// Lets go of every drive.
  ~DosDisk();
  DosDisk(const DosDisk&) = delete;
  DosDisk& operator=(const DosDisk&) = delete;

  // --- set-up --------------------------------------------------------------
  /// Mounts a host folder as a drive, replacing what was mounted there; the
  /// drive's current directory is its root. Throws std::invalid_argument for
  /// a letter that is none, and std::system_error for a folder that cannot
  /// be opened.
  /// \param letter  "A" to "Z", either case.
  /// \param hostFolder  the host folder.
  void mount(char letter, const std::string& hostFolder);
  /// Takes the drive away. If it was current, the lowest mounted drive
  /// becomes current (or the letter stays current, with nothing behind it).
  /// Throws std::invalid_argument for a letter that is none.
  /// \param letter  "A" to "Z", either case.
  void unmount(char letter);
  /// \param letter  "A" to "Z", either case.
  /// \return whether a folder is mounted there; false for a letter that is
  ///   none.
  bool mounted(char letter) const;
  /// \param letter  "A" to "Z", either case.
  /// \return the host folder mounted there, as mount() was given it; empty
  ///   for none.
  std::string hostFolder(char letter) const;
  /// Sets the drive's volume label. Throws std::invalid_argument where no
  /// drive is mounted.
  /// \param letter  "A" to "Z", either case.
  /// \param label  up to 11 characters (shown in capitals; the rest cut
  ///   off); empty for none, as at mount.
  void setVolumeLabel(char letter, std::string_view label);
  /// Adds read-only, hidden or system bits to an entry, as ATTRIB would.
  /// The host has no such bits; they are kept here, by host path, until
  /// unmount. Throws std::invalid_argument where no drive is mounted or the
  /// path names no entry.
  /// \param letter  "A" to "Z", either case.
  /// \param dosPath  the entry's absolute DOS path on the drive.
  /// \param bits  kDosReadOnly, kDosHidden, kDosSystem (0x07 at most; other
  ///   bits are dropped).
  void setAttributes(char letter, std::string_view dosPath, std::uint8_t bits);
  /// The host name behind an entry.
  /// \param letter  "A" to "Z", either case.
  /// \param dosPath  the entry's absolute DOS path on the drive
  ///   (`\REPORTS\QUARTE~1.TEX`).
  /// \return a path from the mounted folder ("Reports/quarterly
  ///   report.text"); none for a path that names no entry.
  std::optional<std::string> hostName(char letter, std::string_view dosPath);

  // --- DOS services ------------------------------------------------------
  /// Selects the drive if one is mounted there: DOS function 0Eh.
  /// \param drive  0 = A:.
  /// \return the number of drive letters DOS knows (at least 5, as
  ///   LASTDRIVE=E).
  std::uint8_t selectDisk(std::uint8_t drive);
  /// The current drive: DOS function 19h.
  /// \return the current drive, 0 = A:.
  std::uint8_t currentDisk() const;
  /// Sets the transfer area: DOS function 1Ah. At start the transfer area is DOS's default one, the
  /// 128 bytes at offset 80h of the program's prefix, held here.
  /// \param area  the area the next searches fill.
  void setTransferArea(DiskTransferArea area);
  /// The transfer area in force: DOS function 2Fh.
  /// \return the transfer area in force.
  DiskTransferArea transferArea() const;
  /// Changes the current directory: DOS function 3Bh.
  /// \param path  ends at its first zero byte; an optional drive, then
  ///   directories separated by "\" (or "/", which DOS also accepts).
  /// \return failed with kDosPathNotFound (or kDosAccessDenied for a
  ///   folder the host will not let the process enter) where the path does
  ///   not lead to a directory.
  DosResult setCurrentDirectory(std::string_view path);
  /// The current directory of a drive: DOS function 47h.
  /// \param drive  0 is the current drive, 1 is A:.
  /// \param[out] buffer  the path from the root, zero-terminated, without
  ///   drive or leading backslash.
  /// \return failed with kDosInvalidDrive for a drive not mounted.
  DosResult currentDirectory(std::uint8_t drive, std::span<char, kDosPathBufferSize> buffer) const;
  /// Starts a file search: DOS function 4Eh, over the transfer area in
  /// force. The area's first 21 bytes hold the search as DOS keeps it, so a
  /// search goes on from whatever area holds it.
  /// \param pattern  an optional drive and path, then a name with * and ?.
  /// \param attributes  the kDos bits of the entries sought beside plain
  ///   files.
  /// \return failed with kDosNoMoreFiles where nothing matches, or with the
  ///   path's error.
  DosResult findFirst(std::string_view pattern, std::uint16_t attributes);
  /// Goes on with the file search: DOS function 4Fh, over the transfer area
  /// in force.
  /// \return failed with kDosNoMoreFiles once the entries run out.
  DosResult findNext();
  /// Opens a routine's bracket around a run of the services above (see
  /// Platform::dosBeginListing): within it each folder is read once, as it
  /// was when first listed; brackets nest.
  void beginListing();
  /// Closes the bracket beginListing() opened.
  void endListing();

  /// \cond
  // For tests: the host's file functions the disk calls from now on (see
  // src/emulated/dos_host.hpp), which must outlive their use; nullptr for
  // the host's own.
  FIELDBOX_INTERNAL void useHostFiles(detail::doshost::HostFiles* files);
  /// \endcond

 private:
  // The drives, the searches and the listings kept, apart from this face
  // (src/emulated/dos_disk_state.hpp).
  struct FIELDBOX_INTERNAL State;
  std::unique_ptr<State> state_;
};

/// @}

}  // namespace fieldbox
FIELDBOX_API_END

#endif  // FIELDBOX_EMULATED_DOS_DISK_HPP
