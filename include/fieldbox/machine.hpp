/// \file
/// Machine and printer: the BIOS machine model byte, and the status and
/// initialisation of the parallel printers, each passed on as the BIOS
/// answers it.
#ifndef FIELDBOX_MACHINE_HPP
#define FIELDBOX_MACHINE_HPP

#include "fieldbox/export.h"
#include "fieldbox/types.hpp"

FIELDBOX_API_BEGIN
namespace fieldbox {

/// \defgroup machine Machine and printers
/// \brief MACHINE, READP and RESETP.
///
/// A printer status byte: bit 7 not busy, 6 acknowledge, 5 out of paper, 4
/// selected, 3 input/output error, 0 time-out.
/// @{

// --- BASIC routines --------------------------------------------------------

/// The model byte at F000:FFFE, 0 to 255 (252 on an AT-class machine).
///
/// \param[out] modelByte  the model byte, 0 to 255.
/// \par Errors
/// None.
void MACHINE(Integer& modelByte);
/// In: a printer number from 1, passed to the BIOS unchecked. Out: its
/// status byte, 0 to 255.
///
/// \param[in,out] printer  in: the printer, from 1; out: its status byte.
/// \par Errors
/// None: a number that names no printer gets whatever the BIOS answers.
void READP(Integer& printer);
/// In: a printer number, 1 to 3. Out: the status byte after initialising
/// that port, or -1 for any other number (and the BIOS is not called).
///
/// \param[in,out] printer  in: the printer, 1 to 3; out: its status byte, or
///   -1.
/// \par Errors
/// printer -1 for a number outside 1 to 3.
void RESETP(Integer& printer);

/// @}

}  // namespace fieldbox
FIELDBOX_API_END

#endif  // FIELDBOX_MACHINE_HPP
