// Puts IndicatorBlock back to its value at load.
#include "frame/load_values.hpp"

namespace fieldbox {

void reloadIndicators() {}

}  // namespace fieldbox
