// The sound routines.
#ifndef FIELDBOX_SOUND_HPP
#define FIELDBOX_SOUND_HPP

#include "fieldbox/types.hpp"

namespace fieldbox {}  // namespace fieldbox

#endif  // FIELDBOX_SOUND_HPP
