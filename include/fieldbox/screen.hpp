// The screen routines.
#ifndef FIELDBOX_SCREEN_HPP
#define FIELDBOX_SCREEN_HPP

#include "fieldbox/types.hpp"

namespace fieldbox {}  // namespace fieldbox

#endif  // FIELDBOX_SCREEN_HPP
