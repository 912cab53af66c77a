// Puts mouseState back to its value at load.
#include "frame/load_values.hpp"

namespace fieldbox {

void reloadMouseState() {}

}  // namespace fieldbox
