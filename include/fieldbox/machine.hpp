// The machine routines.
#ifndef FIELDBOX_MACHINE_HPP
#define FIELDBOX_MACHINE_HPP

#include "fieldbox/types.hpp"

namespace fieldbox {}  // namespace fieldbox

#endif  // FIELDBOX_MACHINE_HPP
