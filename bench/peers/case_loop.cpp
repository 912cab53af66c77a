#include "peers/case_loop.hpp"

#include <cstdint>

namespace peers {

namespace {

template <int Mode>
__attribute__((noinline)) void branchFreeLoop(char* text, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    const auto c = static_cast<std::uint8_t>(text[i]);
    if constexpr (Mode == 0) {
      text[i] = static_cast<char>(c + ((static_cast<std::uint8_t>(c - 'A') < 26) << 5));
    } else if constexpr (Mode == 1) {
      text[i] = static_cast<char>(c - ((static_cast<std::uint8_t>(c - 'a') < 26) << 5));
    } else {
      text[i] = static_cast<char>(c ^ ((static_cast<std::uint8_t>((c | 0x20) - 'a') < 26) << 5));
    }
  }
}

}  // namespace

const CaseLoop kCaseLoops[3] = {branchFreeLoop<0>, branchFreeLoop<1>, branchFreeLoop<2>};

}  // namespace peers
