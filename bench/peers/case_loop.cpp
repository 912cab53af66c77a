#include "peers/case_loop.hpp"

#include <cstdint>

namespace peers {

namespace {

// The loop as text, so that each function below builds it for its own
// processor (a function built for this one cannot be inlined into one
// built for less).
#define FIELDBOX_BRANCH_FREE_LOOP                                                                 \
  for (std::size_t i = 0; i < size; ++i) {                                                        \
    const auto c = static_cast<std::uint8_t>(text[i]);                                            \
    if constexpr (Mode == 0) {                                                                    \
      text[i] = static_cast<char>(c + ((static_cast<std::uint8_t>(c - 'A') < 26) << 5));          \
    } else if constexpr (Mode == 1) {                                                             \
      text[i] = static_cast<char>(c - ((static_cast<std::uint8_t>(c - 'a') < 26) << 5));          \
    } else {                                                                                      \
      text[i] = static_cast<char>(c ^ ((static_cast<std::uint8_t>((c | 0x20) - 'a') < 26) << 5)); \
    }                                                                                             \
  }

template <int Mode>
__attribute__((noinline)) void branchFreeLoop(char* text, std::size_t size) {
  FIELDBOX_BRANCH_FREE_LOOP
}

#if defined(__x86_64__) && defined(__GNUC__)
// The same loop built for the processors of the library's narrower paths:
// x86-64 alone (16-byte vectors) and with AVX2.
template <int Mode>
__attribute__((noinline, target("arch=x86-64"))) void branchFreeLoop16(char* text, std::size_t size) {
  FIELDBOX_BRANCH_FREE_LOOP
}
template <int Mode>
__attribute__((noinline, target("arch=haswell"))) void branchFreeLoop32(char* text, std::size_t size) {
  FIELDBOX_BRANCH_FREE_LOOP
}
#endif

}  // namespace

const CaseLoop kCaseLoops[3] = {branchFreeLoop<0>, branchFreeLoop<1>, branchFreeLoop<2>};
#if defined(__x86_64__) && defined(__GNUC__)
const CaseLoop kCaseLoops16[3] = {branchFreeLoop16<0>, branchFreeLoop16<1>, branchFreeLoop16<2>};
const CaseLoop kCaseLoops32[3] = {branchFreeLoop32<0>, branchFreeLoop32<1>, branchFreeLoop32<2>};
#else
const CaseLoop kCaseLoops16[3] = {branchFreeLoop<0>, branchFreeLoop<1>, branchFreeLoop<2>};
const CaseLoop kCaseLoops32[3] = {branchFreeLoop<0>, branchFreeLoop<1>, branchFreeLoop<2>};
#endif

}  // namespace peers
