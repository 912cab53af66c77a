// The disk routines.
#ifndef FIELDBOX_DISK_HPP
#define FIELDBOX_DISK_HPP

#include "fieldbox/types.hpp"

namespace fieldbox {}  // namespace fieldbox

#endif  // FIELDBOX_DISK_HPP
