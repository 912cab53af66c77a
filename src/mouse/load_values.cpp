// Puts mouseState back to its value at load.
#include "frame/load_values.hpp"

#include "fieldbox/mouse.hpp"
#include "mouse/mouse_state.hpp"

namespace fieldbox {

void reloadMouseState() { mouseState = kMouseNotLookedFor; }

}  // namespace fieldbox
