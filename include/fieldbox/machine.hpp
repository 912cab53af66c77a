// Machine and printer: the BIOS machine model byte, and the status and
// initialisation of the parallel printers, each passed on as the BIOS
// answers it.
#ifndef FIELDBOX_MACHINE_HPP
#define FIELDBOX_MACHINE_HPP

#include "fieldbox/export.h"
#include "fieldbox/types.hpp"

FIELDBOX_API_BEGIN
namespace fieldbox {

// --- BASIC routines --------------------------------------------------------

// The model byte at F000:FFFE, 0 to 255 (252 on an AT-class machine).
void MACHINE(Integer& modelByte);
// In: a printer number from 1, passed to the BIOS unchecked. Out: its
// status byte, 0 to 255.
void READP(Integer& printer);
// In: a printer number, 1 to 3. Out: the status byte after initialising
// that port, or -1 for any other number (and the BIOS is not called).
void RESETP(Integer& printer);

}  // namespace fieldbox
FIELDBOX_API_END

#endif  // FIELDBOX_MACHINE_HPP
