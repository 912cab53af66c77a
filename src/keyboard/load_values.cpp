// Puts IndicatorBlock back to its value at load.
#include "frame/load_values.hpp"

#include "keyboard/indicator_block.hpp"

namespace fieldbox {

void reloadIndicators() { indicatorBlock = kIndicatorsAtLoad; }

}  // namespace fieldbox
