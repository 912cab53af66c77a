/** \file
 * The disk routines for C callers: arguments by pointer, in CALL order.
 * A string array is a pointer to the descriptor of its first element to
 * use; the count argument says how many follow. */
#ifndef FIELDBOX_C_DISK_H
#define FIELDBOX_C_DISK_H

#include "fieldbox/c/common.h"
#include "fieldbox/export.h"

#ifdef __cplusplus
extern "C" {
#endif
FIELDBOX_API_BEGIN

/** \addtogroup disk
 * @{ */

/** ALLDIRS: the root and every directory of a drive, level by level, one to
 * an element: element 1 ends as the drive letter, `:\` and zero bytes, the
 * others get `\PATH\NAME` and a zero byte. As fieldbox::ALLDIRS.
 * \param[out] directories  the descriptor of the first element of
 *   `*dirCount` (at least 1) consecutive descriptors; size each element
 *   beforehand (64 holds any path).
 * \param[in,out] dirCount  in: the elements available, trusted; out: the
 *   directories found, the root included.
 * \param[in] drive  its first character names the drive, "A" to "Z" either
 *   case.
 * \param[in,out] dirStatus  in: 0x005F, or 0x015F to 0x075F to add the
 *   read-only, hidden and system bits for this call; out: 0 done, -1 no
 *   such drive (or DOS below 2), -2 too many directories or an element too
 *   short.
 * \par Errors
 * `*dirStatus` -1 or -2 as above, with `*dirCount` as far as the walk went; the
 * current drive, its directory and the transfer area are put back. */
void ALLDIRS(fieldbox_string* directories, int16_t* dirCount, fieldbox_string* drive, int16_t* dirStatus);
/** ALLFILES: the names that match a DOS pattern, each as the 8-character
 * base, spaces, "." and the extension ("CONFIG  .SYS"). As
 * fieldbox::ALLFILES.
 * \param[in] fileSpec  the pattern ("*.*", `C:\DATA\*.DAT`), up to its
 *   first zero byte or its length.
 * \param[in] fileAttributes  the DOS search attribute word: 0 normal files,
 *   2 hidden, 4 system, 8 label, 0x10 directories.
 * \param[out] fileNames  the descriptor of the first of `*fileCount` (at least
 *   1) elements, each at least 12 characters, cleared beforehand: only the
 *   layout's characters are written.
 * \param[in,out] fileCount  in: the elements available, trusted; out: the
 *   entries found.
 * \param[out] fileStatus  0 done (also when nothing matches), -1 DOS below
 *   2, -2 more entries than elements (count fileCount + 1) or an element
 *   shorter than 12 (count its number).
 * \par Errors
 * `*fileStatus` -1 or -2 as above; a pattern that matches nothing gives 0 and
 * a count of 0. */
void ALLFILES(fieldbox_string* fileSpec, int16_t* fileAttributes, fieldbox_string* fileNames, int16_t* fileCount,
              int16_t* fileStatus);
/** ALLDRIVES: the drives from A: to the last of the unbroken run of
 * selectable drives from the current one. As fieldbox::ALLDRIVES.
 * \param[out] driveCount  that number (A: to E: gives 5); no error.
 * \par Errors
 * None. */
void ALLDRIVES(int16_t* driveCount);

/** @} */

FIELDBOX_API_END
#ifdef __cplusplus
}
#endif

#endif /* FIELDBOX_C_DISK_H */
