// The library's one mouse state value, shared by the mouse layer and its
// value at load.
#ifndef FIELDBOX_SRC_MOUSE_MOUSE_STATE_HPP
#define FIELDBOX_SRC_MOUSE_MOUSE_STATE_HPP

#include "fieldbox/types.hpp"

namespace fieldbox {

// -1 not looked for yet, -2 switched off by the program, otherwise the
// button count the driver's last reset reported (0: no mouse).
extern Integer mouseState;

}  // namespace fieldbox

#endif  // FIELDBOX_SRC_MOUSE_MOUSE_STATE_HPP
