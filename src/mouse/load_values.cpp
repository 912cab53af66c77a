// Puts mouseState back to its value at load.
#include "fieldbox/mouse.hpp"
#include "frame/load_values.hpp"
#include "mouse/mouse_state.hpp"

namespace fieldbox {

void reloadMouseState() { mouseState = kMouseNotLookedFor; }

}  // namespace fieldbox
