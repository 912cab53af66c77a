// The mouse routines.
#ifndef FIELDBOX_MOUSE_HPP
#define FIELDBOX_MOUSE_HPP

#include "fieldbox/types.hpp"

namespace fieldbox {}  // namespace fieldbox

#endif  // FIELDBOX_MOUSE_HPP
