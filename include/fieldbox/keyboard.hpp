// The keyboard routines.
#ifndef FIELDBOX_KEYBOARD_HPP
#define FIELDBOX_KEYBOARD_HPP

#include "fieldbox/types.hpp"

namespace fieldbox {}  // namespace fieldbox

#endif  // FIELDBOX_KEYBOARD_HPP
