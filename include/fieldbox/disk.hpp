/// \file
/// The disk listings: every directory of a drive, breadth-first; the names
/// of the files that match a DOS pattern, in a fixed 12-character layout;
/// the run of valid drives. Each puts back what it changes on the machine:
/// the current drive, the drive's current directory, the transfer area.
#ifndef FIELDBOX_DISK_HPP
#define FIELDBOX_DISK_HPP

#include "fieldbox/export.h"
#include "fieldbox/types.hpp"

FIELDBOX_API_BEGIN
namespace fieldbox {

/// \defgroup disk Disk listings
/// \brief ALLDIRS, ALLFILES and ALLDRIVES.
///
/// The drives are those of the platform: on the emulated PC each drive is a
/// host folder (C: is the working folder unless the program mounts others),
/// and no path or pattern reaches outside the folder of its drive. Names
/// come back as DOS gives them: 8.3, in capitals, in the order the search
/// finds them, unsorted (BSORTS sorts them).
/// @{

// --- BASIC routines --------------------------------------------------------

/// Lists the root of drive (its first character, "A" to "Z" either case)
/// and all its directories, level by level, into directories: element 1
/// ends as the drive letter as given, `:\` and zero bytes; the others get
/// `\PATH\NAME` and a zero byte. dirCount: in, the elements available; out,
/// the directories found, held at 65,535 when more do not fit. dirStatus:
/// in, 0x005F plus 0x100 times extra search bits (1 read-only, 2 hidden,
/// 4 system) for this call; out, 0 done; -1 no such drive or DOS below 2,
/// or the disk refused a directory (what was listed stays listed), or the
/// current directory had gone and the drive's root is current instead; -2
/// too many directories, an element too short, or a directory deeper than
/// a DOS path reaches (the count names the one that found no room).
///
/// The array is also the queue of directories still to search, so its
/// elements must be sized beforehand (64 characters each holds any DOS
/// path): a path is written from the element's first byte with a zero byte
/// after it, and the rest of the element keeps its old bytes. Read an
/// element up to its first zero byte. A host folder can hold a tree deeper
/// than a DOS path reaches: the walk then stops at the first directory whose
/// path would pass 64 characters, with status -2.
///
/// \param[out] directories  the elements, from the first to use: element 1
///   the root, then one directory each.
/// \param[in,out] dirCount  in: the elements available (at most the
///   array's); out: the directories found, the root included.
/// \param[in] drive  its first character names the drive.
/// \param[in,out] dirStatus  in: 0x005F, 0x015F to 0x075F to add the
///   read-only, hidden and system bits to the search for this call; any
///   other value adds none. out: the status.
/// \par Errors
/// dirStatus -1: the drive cannot be selected (count 1, element 1 the root
/// text and zero bytes), or DOS is older than 2 (count 1, nothing written);
/// or, with the listing and count as on success, the disk refused to search
/// or enter a directory (it is listed and passed over), or the current
/// directory the call must go back to had gone from the host, and the
/// drive's root is current instead.
/// dirStatus -2: element 1 too short for the drive's current directory
/// (count 1), more directories than dirCount (count dirCount + 1, all
/// elements filled; the count stays at 65,535 when dirCount was 65,535), or
/// a path that does not fit its element with its zero byte, or one deeper
/// than 64 characters (count the number of that element, the elements
/// before it filled).
void ALLDIRS(StringArray directories, Integer& dirCount, ConstString drive, Integer& dirStatus);

/// Lists the entries that match fileSpec (a DOS pattern, up to its first
/// zero byte) and the search attribute word fileAttributes into fileNames,
/// each laid out as the 8-character base, spaces, "." and the extension.
/// fileCount: in, the elements available; out, the entries found, held at
/// 65,535 when more do not fit. fileStatus: 0 done; -1 DOS below 2, or the
/// disk refused or failed the search (the names before it are listed); -2
/// too many entries or an element shorter than 12 characters.
///
/// CONFIG.SYS becomes "CONFIG  .SYS"; a name with no extension is written
/// without spaces or dot ("README"), and only the layout's characters are
/// written: clear the elements to 12 spaces beforehand.
///
/// \param[in] fileSpec  the pattern: an optional drive and path, then a name
///   with the wildcards "*" and "?" ("*.*" for all); it ends at its first
///   zero byte (BASIC appends CHR$(0)) or at the string's end.
/// \param[in] fileAttributes  the DOS search attribute word, passed on: 0
///   normal files; 2 hidden, 4 system, 8 the volume label and 0x10
///   directories widen the search.
/// \param[out] fileNames  the elements, from the first to use, each at
///   least 12 characters.
/// \param[in,out] fileCount  in: the elements available (at most the
///   array's); out: the entries found.
/// \param[out] fileStatus  0 done, -1 or -2.
/// \par Errors
/// fileStatus -1: DOS older than 2 (count 0, nothing written), or the disk
/// refused the search (access denied) or could not read the folder to its
/// end (the names found before it listed and counted). fileStatus -2: more
/// matches than fileCount (count fileCount + 1, or 65,535 when fileCount
/// was 65,535; all elements filled), or an element shorter than 12
/// characters (count the number of that element, the elements before it
/// filled). A pattern that matches
/// nothing, or a path that does not exist, gives status 0 and count 0.
void ALLFILES(ConstString fileSpec, const Integer& fileAttributes, StringArray fileNames, Integer& fileCount,
              Integer& fileStatus);

/// The number of drives from A: to the last of the unbroken run of
/// selectable drives that starts at the current one.
///
/// \param[out] driveCount  that number, at least the current drive's (A: is
///   1): with drives A: to E: and any of them current it is 5; a gap ends
///   the run, and drives below the current one are not tried.
/// \par Errors
/// None. The current drive is put back.
void ALLDRIVES(Integer& driveCount);

/// @}

}  // namespace fieldbox
FIELDBOX_API_END

#endif  // FIELDBOX_DISK_HPP
