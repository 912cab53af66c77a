// The text routines.
#ifndef FIELDBOX_TEXT_HPP
#define FIELDBOX_TEXT_HPP

#include "fieldbox/types.hpp"

namespace fieldbox {}  // namespace fieldbox

#endif  // FIELDBOX_TEXT_HPP
