// The editor routines.
#ifndef FIELDBOX_EDITOR_HPP
#define FIELDBOX_EDITOR_HPP

#include "fieldbox/types.hpp"

namespace fieldbox {}  // namespace fieldbox

#endif  // FIELDBOX_EDITOR_HPP
