// The widest vector registers the loops built for each width may use, and
// pick theirs by when first run: 16 bytes everywhere on x86-64 (and on
// every other processor, where the loops are portable code), 32 with AVX2,
// 64 with AVX-512BW.
//
// FIELDBOX_VECTOR_WIDTH caps it, in bytes (16, 32 or 64): the tests run
// each narrower path through the routines themselves on a machine that has
// a wider one, and the benchmarks measure each. A cap wider than the
// processor's registers, or any other value, leaves the processor's width.
#ifndef FIELDBOX_SRC_FRAME_VECTOR_WIDTH_HPP
#define FIELDBOX_SRC_FRAME_VECTOR_WIDTH_HPP

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace fieldbox {

enum class VectorWidth : std::uint8_t { plain, wide, widest };

inline constexpr const char* kVectorWidthVariable = "FIELDBOX_VECTOR_WIDTH";

inline VectorWidth detectVectorWidth() {
#if defined(__x86_64__) && defined(__GNUC__)
  if (__builtin_cpu_supports("avx512bw") != 0) return VectorWidth::widest;
  if (__builtin_cpu_supports("avx2") != 0) return VectorWidth::wide;
#endif
  return VectorWidth::plain;
}

// The width a cap's text names, or widest for none.
constexpr VectorWidth vectorWidthCap(std::string_view cap) {
  if (cap == "16") return VectorWidth::plain;
  if (cap == "32") return VectorWidth::wide;
  return VectorWidth::widest;
}

inline VectorWidth vectorWidth() {
  static const VectorWidth width = [] {
    const VectorWidth found = detectVectorWidth();
    const char* cap = std::getenv(kVectorWidthVariable);
    const VectorWidth most = cap == nullptr ? VectorWidth::widest : vectorWidthCap(cap);
    return static_cast<std::uint8_t>(most) < static_cast<std::uint8_t>(found) ? most : found;
  }();
  return width;
}

// Whether loops built for width may run here, for tests that run each.
inline bool vectorWidthAvailable(VectorWidth width) {
  return static_cast<std::uint8_t>(width) <= static_cast<std::uint8_t>(vectorWidth());
}

}  // namespace fieldbox

#endif  // FIELDBOX_SRC_FRAME_VECTOR_WIDTH_HPP
