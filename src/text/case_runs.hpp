// The conversion of a run by a case mode, built for each vector width.
// CONVERT takes the widest the processor has; tests run every width.
#ifndef FIELDBOX_SRC_TEXT_CASE_RUNS_HPP
#define FIELDBOX_SRC_TEXT_CASE_RUNS_HPP

#include <cstdint>
#include <span>

#include "frame/vector_width.hpp"

namespace fieldbox {

// caseMode 0, 1 or 2; width one that vectorWidthAvailable allows.
void convertRunAt(VectorWidth width, std::span<char> run, std::uint8_t caseMode);

}  // namespace fieldbox

#endif  // FIELDBOX_SRC_TEXT_CASE_RUNS_HPP
