// The case benchmark's peer: one expression a byte, no branch, in a plain
// loop that the compiler widens to vector instructions. It is built with
// -O3 -march=native whatever the build's own flags (bench/CMakeLists.txt),
// the best such a loop gets on this processor, so the library's -O2 and
// -O3 builds are both measured against the same code.
#ifndef FIELDBOX_BENCH_PEERS_CASE_LOOP_HPP
#define FIELDBOX_BENCH_PEERS_CASE_LOOP_HPP

#include <cstddef>

namespace peers {

using CaseLoop = void (*)(char*, std::size_t);

// One loop a case mode (0, 1, 2), each a function of its own.
extern const CaseLoop kCaseLoops[3];

}  // namespace peers

#endif  // FIELDBOX_BENCH_PEERS_CASE_LOOP_HPP
