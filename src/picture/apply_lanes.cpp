// The picture routines on up to 64 positions at once, one byte lane each,
// where the processor can compress and expand bytes under a mask
// (AVX-512 VBMI2): laying a raw string out is expanding it into the input
// lanes over the literals, stripping a laid-out one is compressing its
// input lanes, and meshing is a blend.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "fieldbox/picture.hpp"
#include "frame/vector_width.hpp"
#include "picture/apply_runs.hpp"
#include "picture/classes.hpp"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

#define FIELDBOX_LANES __attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vbmi2,bmi,bmi2,popcnt")))

namespace fieldbox::detail::picture {

namespace {

constexpr std::size_t kAscii = 128;  // no class code lies above 0x7F

// The general table's class codes as a byte each, for a look-up of 64
// characters at once.
constexpr std::array<std::uint8_t, kAscii> classFlags() {
  std::array<std::uint8_t, kAscii> flags{};
  for (std::size_t c = 0; c < kAscii; ++c) flags[c] = kGeneralPlaces[c] != 0 ? 1 : 0;
  return flags;
}
alignas(64) constexpr std::array<std::uint8_t, kAscii> kClassFlags = classFlags();

constexpr std::uint64_t lowLanes(std::size_t count) {
  return count >= kLanes ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
}

// Lanes first to end - 1, end at most 64.
FIELDBOX_LANES std::uint64_t lanesBetween(std::size_t first, std::size_t end) {
  return _bzhi_u64(~std::uint64_t{0}, static_cast<unsigned>(end)) ^
         _bzhi_u64(~std::uint64_t{0}, static_cast<unsigned>(first));
}

// The template characters of the first n positions, and which of them are
// input positions: those of a class code, and all past the body.
struct Lanes {
  __m512i characters;
  std::uint64_t input;
};

// The first n positions of a body that holds run items, item by item:
// a class code's positions are input lanes; a literal's character is laid
// into its lanes. Items hold lanes apart, so each literal is laid down on
// its own and joined in: no item waits for the one before.
[[gnu::always_inline]] FIELDBOX_LANES inline Lanes layOutItems(ConstString body, std::size_t n) {
  __m512i characters = _mm512_setzero_si512();
  std::uint64_t input = 0;
  const char* const items = body.data();
  const std::size_t size = body.size();
  std::size_t position = 0;
  std::size_t offset = 0;
  while (position < n && offset < size) {
    char c = items[offset];
    std::size_t count = 1;
    if (static_cast<std::uint8_t>(c) == kRunMark) {
      if (size - offset < 3) break;
      count = static_cast<std::uint8_t>(items[offset + 1]);
      c = items[offset + 2];
      offset += 2;
    }
    ++offset;
    const std::size_t end = std::min(position + count, n);
    const std::uint64_t lanes = lanesBetween(position, end);
    if (isGeneralClassCode(static_cast<std::uint8_t>(c))) {
      input |= lanes;
    } else {
      characters = _mm512_or_si512(characters, _mm512_maskz_set1_epi8(lanes, c));
    }
    position = end;
  }
  return {characters, input | ~lowLanes(position)};
}

// A body of plain items is its own characters, tested 64 at a time.
[[gnu::always_inline]] FIELDBOX_LANES inline Lanes layOutBody(ConstString body, std::size_t n) {
  const std::size_t plain = std::min(body.size(), n);
  const std::uint64_t plainLanes = lowLanes(plain);
  const __m512i characters = _mm512_maskz_loadu_epi8(plainLanes, body.data());
  if (_mm512_mask_cmpeq_epi8_mask(plainLanes, characters, _mm512_set1_epi8(static_cast<char>(kRunMark))) != 0) {
    return layOutItems(body, n);
  }
  const __m512i low = _mm512_load_si512(kClassFlags.data());
  const __m512i high = _mm512_load_si512(kClassFlags.data() + kLanes);
  const __m512i flags = _mm512_permutex2var_epi8(low, characters, high);
  const std::uint64_t classCodes = _mm512_test_epi8_mask(flags, flags) & ~_mm512_movepi8_mask(characters);
  return {characters, (classCodes & plainLanes) | ~plainLanes};
}

// A program lays one template over string after string (a form's field,
// a file's records), and reading a body of run items costs more than the
// work it steers. So the last layout is kept, under the body's bytes and
// the string's length, and a body of up to 64 bytes is known again with
// one compare. The library is called from one thread at a time.
struct KeptLayout {
  __m512i body;
  std::size_t size = ~std::size_t{0};  // none kept yet
  std::size_t n = 0;
  __m512i characters;
  std::uint64_t input = 0;
};
KeptLayout keptLayout;

[[gnu::always_inline]] FIELDBOX_LANES inline Lanes layOut(ConstString body, std::size_t n) {
  if (body.size() > kLanes) return layOutBody(body, n);
  const __m512i bytes = _mm512_maskz_loadu_epi8(lowLanes(body.size()), body.data());
  KeptLayout& kept = keptLayout;
  if (kept.size == body.size() && kept.n == n && _mm512_cmpneq_epi8_mask(bytes, kept.body) == 0) {
    // Member by member: a copy of the record would go through the stack
    // in 8-byte pieces and stall the vector load that follows.
    return {_mm512_load_si512(&kept.characters), kept.input};
  }
  const Lanes lanes = layOutBody(body, n);
  kept.body = bytes;
  kept.size = body.size();
  kept.n = n;
  _mm512_store_si512(&kept.characters, lanes.characters);
  kept.input = lanes.input;
  return lanes;
}

}  // namespace

bool lanesAvailable() {
  return vectorWidthAvailable(VectorWidth::widest) && __builtin_cpu_supports("avx512bw") != 0 &&
         __builtin_cpu_supports("avx512vbmi") != 0 && __builtin_cpu_supports("avx512vbmi2") != 0 &&
         __builtin_cpu_supports("bmi2") != 0;
}

FIELDBOX_LANES void mergeLanes(char* text, std::size_t n, ConstString body) {
  const Lanes lanes = layOut(body, n);
  const std::uint64_t textLanes = lowLanes(n);
  const __m512i raw = _mm512_maskz_loadu_epi8(textLanes, text);
  _mm512_mask_storeu_epi8(text, textLanes, _mm512_mask_expand_epi8(lanes.characters, lanes.input, raw));
}

// The kept characters, then copies of the last one.
FIELDBOX_LANES std::size_t stripLanes(char* text, std::size_t n, ConstString body) {
  const Lanes lanes = layOut(body, n);
  const std::uint64_t textLanes = lowLanes(n);
  const std::uint64_t keep = lanes.input & textLanes;
  const __m512i laidOut = _mm512_maskz_loadu_epi8(textLanes, text);
  const __m512i kept = _mm512_maskz_compress_epi8(keep, laidOut);
  const auto count = static_cast<std::size_t>(__builtin_popcountll(keep));
  const __m512i filled = _mm512_mask_mov_epi8(_mm512_set1_epi8(text[n - 1]), lowLanes(count), kept);
  _mm512_mask_storeu_epi8(text, textLanes, filled);
  return count;
}

FIELDBOX_LANES void meshLanes(char* text, std::size_t n, ConstString body) {
  const Lanes lanes = layOut(body, n);
  const std::uint64_t textLanes = lowLanes(n);
  const __m512i laidOut = _mm512_maskz_loadu_epi8(textLanes, text);
  _mm512_mask_storeu_epi8(text, textLanes, _mm512_mask_blend_epi8(lanes.input, lanes.characters, laidOut));
}

}  // namespace fieldbox::detail::picture

#undef FIELDBOX_LANES

#else

namespace fieldbox::detail::picture {

bool lanesAvailable() { return false; }
void mergeLanes(char*, std::size_t, ConstString) {}
std::size_t stripLanes(char*, std::size_t, ConstString) { return 0; }
void meshLanes(char*, std::size_t, ConstString) {}

}  // namespace fieldbox::detail::picture

#endif
