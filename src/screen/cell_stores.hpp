// Runs of cells stored with one attribute, built for each vector width.
// The writer takes the widest the processor has; tests run every width.
#ifndef FIELDBOX_SRC_SCREEN_CELL_STORES_HPP
#define FIELDBOX_SRC_SCREEN_CELL_STORES_HPP

#include <cstddef>
#include <cstdint>

#include "frame/vector_width.hpp"

namespace fieldbox {

// Stores cells cells from out on, each the next character of in and the
// attribute; width one that vectorWidthAvailable allows.
void storeCellsAt(VectorWidth width, std::uint8_t* out, const char* in, std::size_t cells, std::uint8_t attribute);

}  // namespace fieldbox

#endif  // FIELDBOX_SRC_SCREEN_CELL_STORES_HPP
