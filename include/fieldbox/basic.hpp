// LOCATE, PRINT and CLS: the screen statements BASIC had built in, which a
// port needs beside the routines. BOX, GRID and GETSTRD draw at the text
// cursor that LOCATE places; PRINT here writes straight into screen memory
// through the same writer the routines use, in an attribute (BASIC's
// COLOR), and leaves the cursor where it is. Rows and columns count from 1,
// as BASIC counts them.
#ifndef FIELDBOX_BASIC_HPP
#define FIELDBOX_BASIC_HPP

#include <string_view>

#include "fieldbox/export.h"
#include "fieldbox/types.hpp"

FIELDBOX_API_BEGIN
namespace fieldbox::basic {

// Places the text cursor of the active page at row, column (1 to 255 each;
// other values are taken by their low byte less 1, as the BIOS would).
void locate(Integer row, Integer column);

// Writes text from row, column on in the attribute's low byte; a text that
// runs past the row's end goes on at the next row's start.
void print(Integer row, Integer column, std::string_view text, Integer attribute);

// Fills the screen of the mode in force with spaces in the attribute and
// puts the cursor at row 1, column 1.
void cls(Integer attribute);

}  // namespace fieldbox::basic
FIELDBOX_API_END

#endif  // FIELDBOX_BASIC_HPP
