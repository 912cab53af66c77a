// The library's one IndicatorBlock, shared by the indicator routines, the
// layout of KEYORDER and the value at load.
#ifndef FIELDBOX_SRC_KEYBOARD_INDICATOR_BLOCK_HPP
#define FIELDBOX_SRC_KEYBOARD_INDICATOR_BLOCK_HPP

#include <cstdint>

#include "fieldbox/keyboard.hpp"

namespace fieldbox {

extern IndicatorBlock indicatorBlock;

// The record of indicator n, 1 to 4; the caller has checked n.
inline KeyIndicator& indicatorRecord(std::uint16_t n) { return indicatorBlock.indicators[n - 1U]; }

}  // namespace fieldbox

#endif  // FIELDBOX_SRC_KEYBOARD_INDICATOR_BLOCK_HPP
