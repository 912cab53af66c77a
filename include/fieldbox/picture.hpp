// The picture routines.
#ifndef FIELDBOX_PICTURE_HPP
#define FIELDBOX_PICTURE_HPP

#include "fieldbox/types.hpp"

namespace fieldbox {}  // namespace fieldbox

#endif  // FIELDBOX_PICTURE_HPP
