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

// One loop a case mode (0, 1, 2), each a function of its own: for this
// processor, and built for x86-64 alone (16-byte vectors) and with AVX2
// (32-byte), the peers of the library's narrower paths.
extern const CaseLoop kCaseLoops[3];
extern const CaseLoop kCaseLoops16[3];
extern const CaseLoop kCaseLoops32[3];

}  // namespace peers

#endif  // FIELDBOX_BENCH_PEERS_CASE_LOOP_HPP
