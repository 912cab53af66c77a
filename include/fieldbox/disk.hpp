// The disk listings: every directory of a drive, breadth-first; the names
// of the files that match a DOS pattern, in a fixed 12-character layout;
// the run of valid drives. Each puts back what it changes on the machine:
// the current drive, the drive's current directory, the transfer area.
#ifndef FIELDBOX_DISK_HPP
#define FIELDBOX_DISK_HPP

#include "fieldbox/export.h"
#include "fieldbox/types.hpp"

FIELDBOX_API_BEGIN
namespace fieldbox {

// --- BASIC routines --------------------------------------------------------

// Lists the root of drive (its first character, "A" to "Z" either case)
// and all its directories, level by level, into directories: element 1
// ends as the drive letter as given, ":\" and zero bytes; the others get
// "\PATH\NAME" and a zero byte. dirCount: in, the elements available; out,
// the directories found, held at 65,535 when more do not fit. dirStatus:
// in, 0x005F plus 0x100 times extra search bits (1 read-only, 2 hidden,
// 4 system) for this call; out, 0 done; -1 no such drive or DOS below 2,
// or the disk refused a directory (what was listed stays listed), or the
// current directory had gone and the drive's root is current instead; -2
// too many directories, an element too short, or a directory deeper than
// a DOS path reaches (the count names the one that found no room).
void ALLDIRS(StringArray directories, Integer& dirCount, ConstString drive, Integer& dirStatus);

// Lists the entries that match fileSpec (a DOS pattern, up to its first
// zero byte) and the search attribute word fileAttributes into fileNames,
// each laid out as the 8-character base, spaces, "." and the extension.
// fileCount: in, the elements available; out, the entries found, held at
// 65,535 when more do not fit. fileStatus: 0 done; -1 DOS below 2, or the
// disk refused or failed the search (the names before it are listed); -2
// too many entries or an element shorter than 12 characters.
void ALLFILES(ConstString fileSpec, const Integer& fileAttributes, StringArray fileNames, Integer& fileCount,
              Integer& fileStatus);

// The number of drives from A: to the last of the unbroken run of
// selectable drives that starts at the current one.
void ALLDRIVES(Integer& driveCount);

}  // namespace fieldbox
FIELDBOX_API_END

#endif  // FIELDBOX_DISK_HPP
