/// \file
/// LOCATE, PRINT, CLS and INKEY$: the screen and keyboard statements BASIC
/// had built in, which a port needs beside the routines. BOX, GRID and
/// GETSTRD draw at the text cursor that LOCATE places; PRINT here writes
/// straight into screen memory through the same writer the routines use, in
/// an attribute (BASIC's COLOR), and leaves the cursor where it is. Rows and
/// columns count from 1, as BASIC counts them; each is used by its low byte,
/// as the BIOS takes it.
#ifndef FIELDBOX_BASIC_HPP
#define FIELDBOX_BASIC_HPP

#include <optional>
#include <string_view>

#include "fieldbox/export.h"
#include "fieldbox/platform.hpp"
#include "fieldbox/types.hpp"

FIELDBOX_API_BEGIN
namespace fieldbox::basic {

/// Places the text cursor of the active page, where BOX, GRID and GETSTRD
/// draw.
/// \param row  the screen row, from 1; its low byte less 1 goes to the BIOS.
/// \param column  the screen column, from 1, likewise.
void locate(int row, int column);

/// Writes text straight into screen memory; the cursor stays where it is.
/// \param row  the row of the first character, from 1.
/// \param column  its column, from 1; a text that runs past the row's end
///   goes on at the next row's start.
/// \param text  the characters, in code page 437.
/// \param attribute  the colours, in its low byte (BASIC's COLOR).
void print(int row, int column, std::string_view text, int attribute);

/// Fills the screen of the mode in force with spaces and puts the cursor at
/// row 1, column 1.
/// \param attribute  the colours of the blank screen, in its low byte.
void cls(int attribute);

/// INKEY$: the key that waits in the BIOS buffer, taken from it, or none;
/// never waits. An extended key (a cursor key, F1) has character 0.
/// \return the key's character and scan code, or nothing.
std::optional<Keystroke> inkey();

/// Waits for a key, as BIOS keyboard function 00h does, and takes it. The
/// front end sleeps meanwhile; with no input to be had the wait ends as Esc
/// (see frontend.hpp).
/// \return the key's character and scan code.
Keystroke waitKey();

}  // namespace fieldbox::basic
FIELDBOX_API_END

#endif  // FIELDBOX_BASIC_HPP
