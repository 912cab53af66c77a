// Text screen output: adapter detection, the direct screen writer, the
// shared line buffer STR, boxes and grids.
#ifndef FIELDBOX_SCREEN_HPP
#define FIELDBOX_SCREEN_HPP

#include <cstdint>
#include <span>

#include "fieldbox/types.hpp"

namespace fieldbox {

// --- internal services -------------------------------------------------------

// Detects the display adapter and sets ZSEG and ZWAIT.
void ZAPINI();
// Writes text.size() cells (at most 65535) from the screen position word
// (column in the low byte, row in the high byte) onward, each with the next
// character and the low byte of attributeWord. A run goes on at column 0
// of the next row and is never clipped.
void ZAPWRT(std::uint16_t position, std::uint16_t attributeWord, std::span<const char> text);
// As ZAPWRT, but with bit 7 of the high byte of attributeWord set only the
// characters are written and the attributes on the screen stay.
void ZAPWRT2(std::uint16_t position, std::uint16_t attributeWord, std::span<const char> text);
// Fills the 80 bytes of STR with spaces.
void ZCLRSTRZ();

}  // namespace fieldbox

#endif  // FIELDBOX_SCREEN_HPP
