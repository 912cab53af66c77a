// The widest vector registers this processor has, for the loops that are
// built for each width and pick theirs when first run: 16 bytes everywhere
// on x86-64, 32 with AVX2, 64 with AVX-512BW.
#ifndef FIELDBOX_SRC_FRAME_VECTOR_WIDTH_HPP
#define FIELDBOX_SRC_FRAME_VECTOR_WIDTH_HPP

#include <cstdint>

namespace fieldbox {

enum class VectorWidth : std::uint8_t { plain, wide, widest };

inline VectorWidth detectVectorWidth() {
#if defined(__x86_64__) && defined(__GNUC__)
  if (__builtin_cpu_supports("avx512bw") != 0) return VectorWidth::widest;
  if (__builtin_cpu_supports("avx2") != 0) return VectorWidth::wide;
#endif
  return VectorWidth::plain;
}

inline VectorWidth vectorWidth() {
  static const VectorWidth width = detectVectorWidth();
  return width;
}

// Whether loops built for width can run here, for tests that run each.
inline bool vectorWidthAvailable(VectorWidth width) {
  return static_cast<std::uint8_t>(width) <= static_cast<std::uint8_t>(vectorWidth());
}

}  // namespace fieldbox

#endif  // FIELDBOX_SRC_FRAME_VECTOR_WIDTH_HPP
