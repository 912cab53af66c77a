// The picture routines on strings of 4 to 32 characters with one byte
// shuffle (SSSE3's PSHUFB, AVX2's VPSHUFB), where the processor has 32-byte
// vectors but not AVX-512's byte compress and expand: each of the three
// routines moves every character of the string to a place the template
// fixes, or puts a literal there.
//
// - merging: an input position takes the next raw character (the string's
//   character at the number of input positions before it), a literal
//   position its literal;
// - stripping: the q-th place takes the character of the q-th input
//   position, and the places after the last of them the string's last
//   character;
// - meshing: an input position keeps its character, a literal position
//   takes its literal.
//
// So each is one shuffle and one OR, from a control the template and the
// string's length fix. The string is read in two blocks, its first k bytes
// and its last k (k = 4, 8 or 16, the smallest with 2k at least n), which
// overlap in the middle; nothing outside it is read or written. The
// control is worked out in that arrangement of bytes, for the input and
// for the output, and kept under the template's body and the length, as a
// program lays one template over string after string.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fieldbox/picture.hpp"
#include "frame/vector_width.hpp"
#include "picture/apply_runs.hpp"
#include "picture/classes.hpp"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

#define FIELDBOX_SHUFFLES __attribute__((target("avx2")))

namespace fieldbox::detail::picture {

namespace {

constexpr std::uint8_t kZero = 0x80;      // a control byte that gives 0
constexpr std::size_t kLongestBody = 64;  // kept whole; longer bodies are laid out at every call

// One routine's control: the input lane each output lane takes (or kZero),
// and the literal ORed into it (0 elsewhere).
struct Control {
  std::array<std::uint8_t, kShuffles> from;
  std::array<std::uint8_t, kShuffles> literals;
};

struct Layout {
  Control merge;
  Control strip;
  Control mesh;
  std::size_t kept;  // input positions among the n, which STRIPPICTURE reports
};

// The block size for a string of n characters.
constexpr std::size_t blockFor(std::size_t n) { return n <= 8 ? 4 : n <= 16 ? 8 : 16; }

// The string's position in input lane i, and the lane that holds position p.
constexpr std::size_t positionOfLane(std::size_t lane, std::size_t n, std::size_t k) {
  return lane < k ? lane : n - 2 * k + lane;
}
constexpr std::size_t laneOfPosition(std::size_t p, std::size_t n, std::size_t k) {
  return p < k ? p : k + p - (n - k);
}

// Which of the first n positions are input positions, and each literal.
struct Positions {
  std::array<bool, kShuffles> input{};
  std::array<char, kShuffles> character{};
};

Positions positionsOf(ConstString body, std::size_t n) {
  Positions out;
  out.input.fill(true);  // past the body every position is an "X"
  std::size_t position = 0;
  std::size_t offset = 0;
  while (position < n) {
    const auto item = readItem(body, offset);
    if (!item) break;
    offset += item->size;
    const bool input = isGeneralClassCode(item->character);
    for (std::size_t i = 0; i < item->count && position < n; ++i, ++position) {
      out.input[position] = input;
      out.character[position] = static_cast<char>(item->character);
    }
  }
  return out;
}

// Each output position's source position, or none for a literal.
constexpr std::size_t kLiteral = ~std::size_t{0};

void fill(Control& control, const std::array<std::size_t, kShuffles>& source, const Positions& positions,
          std::size_t n) {
  const std::size_t k = blockFor(n);
  control.from.fill(kZero);
  control.literals.fill(0);
  for (std::size_t lane = 0; lane < 2 * k; ++lane) {
    const std::size_t p = positionOfLane(lane, n, k);
    if (source[p] == kLiteral) {
      control.literals[lane] = static_cast<std::uint8_t>(positions.character[p]);
    } else {
      control.from[lane] = static_cast<std::uint8_t>(laneOfPosition(source[p], n, k));
    }
  }
}

void layOut(Layout& layout, ConstString body, std::size_t n) {
  const Positions positions = positionsOf(body, n);
  std::array<std::size_t, kShuffles> merge{};
  std::array<std::size_t, kShuffles> strip{};
  std::array<std::size_t, kShuffles> mesh{};
  std::size_t kept = 0;
  for (std::size_t p = 0; p < n; ++p) {
    merge[p] = positions.input[p] ? kept : kLiteral;
    mesh[p] = positions.input[p] ? p : kLiteral;
    if (positions.input[p]) strip[kept++] = p;
  }
  for (std::size_t q = kept; q < n; ++q) strip[q] = n - 1;
  fill(layout.merge, merge, positions, n);
  fill(layout.strip, strip, positions, n);
  fill(layout.mesh, mesh, positions, n);
  layout.kept = kept;
}

// The last layout, under the body's bytes and the string's length. The
// library is called from one thread at a time.
struct KeptLayout {
  std::array<char, kLongestBody> body{};
  std::size_t size = ~std::size_t{0};  // none kept yet
  std::size_t n = 0;
  Layout layout{};
};
KeptLayout keptLayout;

// Whether a body of size bytes (at most kLongestBody) is the kept one: the
// first and the last word of each stretch of 16, overlapping where the
// size is no multiple, so that no call of memcmp costs more than the
// routine's own work on a field.
[[gnu::always_inline]] inline std::uint64_t word(const char* at) {
  std::uint64_t w = 0;
  std::memcpy(&w, at, sizeof w);
  return w;
}

[[gnu::always_inline]] inline bool sameBody(const char* kept, const char* body, std::size_t size) {
  if (size < 8) {
    for (std::size_t i = 0; i < size; ++i) {
      if (kept[i] != body[i]) return false;
    }
    return true;
  }
  std::uint64_t differ = 0;
  std::size_t i = 0;
  for (; i + 16 <= size; i += 16) {
    differ |= (word(kept + i) ^ word(body + i)) | (word(kept + i + 8) ^ word(body + i + 8));
  }
  differ |= (word(kept + size - 8) ^ word(body + size - 8));
  if (i < size) differ |= word(kept + std::min(i, size - 8)) ^ word(body + std::min(i, size - 8));
  return differ == 0;
}

// Out of the way of the routines' own path, which finds the layout kept.
[[gnu::noinline, gnu::cold]] const Layout& layOutAndKeep(ConstString body, std::size_t n) {
  KeptLayout& kept = keptLayout;
  layOut(kept.layout, body, n);
  if (body.size() <= kLongestBody) {
    std::memcpy(kept.body.data(), body.data(), body.size());
    kept.size = body.size();
    kept.n = n;
  } else {
    kept.size = ~std::size_t{0};
  }
  return kept.layout;
}

[[gnu::always_inline]] inline const Layout& layoutFor(ConstString body, std::size_t n) {
  const KeptLayout& kept = keptLayout;
  if (kept.size == body.size() && kept.n == n && sameBody(kept.body.data(), body.data(), body.size())) {
    return kept.layout;
  }
  return layOutAndKeep(body, n);
}

// The two blocks of the string, and back.
[[gnu::always_inline]] FIELDBOX_SHUFFLES inline __m128i loadHalves(const char* text, std::size_t n, std::size_t k) {
  if (k == 4) {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    std::memcpy(&first, text, 4);
    std::memcpy(&last, text + n - 4, 4);
    return _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(first)), _mm_cvtsi32_si128(static_cast<int>(last)));
  }
  return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(text)),
                            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(text + n - 8)));
}

[[gnu::always_inline]] FIELDBOX_SHUFFLES inline void storeHalves(char* text, std::size_t n, std::size_t k,
                                                                 __m128i out) {
  if (k == 4) {
    const auto first = static_cast<std::uint32_t>(_mm_cvtsi128_si32(out));
    const auto last = static_cast<std::uint32_t>(_mm_extract_epi32(out, 1));
    std::memcpy(text, &first, 4);
    std::memcpy(text + n - 4, &last, 4);
    return;
  }
  _mm_storel_epi64(reinterpret_cast<__m128i*>(text), out);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(text + n - 8), _mm_unpackhi_epi64(out, out));
}

// VPSHUFB shuffles within each 16-byte half: each half of the result
// takes its byte from both halves of the input, and bit 4 of the control
// chooses. A function of its own, so that the shorter strings' path holds
// no 32-byte register.
[[gnu::noinline]] FIELDBOX_SHUFFLES void applyWide(char* text, std::size_t n, const Control& control) {
  const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
  const __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + n - 16));
  const __m256i from = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(control.from.data()));
  const __m256i low = _mm256_broadcastsi128_si256(first);
  const __m256i high = _mm256_broadcastsi128_si256(last);
  const __m256i fromHigh = _mm256_slli_epi16(from, 3);  // bit 4 of each byte to bit 7
  const __m256i taken = _mm256_blendv_epi8(_mm256_shuffle_epi8(low, from), _mm256_shuffle_epi8(high, from), fromHigh);
  const __m256i out =
      _mm256_or_si256(taken, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(control.literals.data())));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(text), _mm256_castsi256_si128(out));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(text + n - 16), _mm256_extracti128_si256(out, 1));
}

[[gnu::always_inline]] FIELDBOX_SHUFFLES inline void apply(char* text, std::size_t n, const Control& control) {
  const std::size_t k = blockFor(n);
  if (k == 16) {
    applyWide(text, n, control);
    return;
  }
  const __m128i in = loadHalves(text, n, k);
  const __m128i from = _mm_loadu_si128(reinterpret_cast<const __m128i*>(control.from.data()));
  const __m128i literals = _mm_loadu_si128(reinterpret_cast<const __m128i*>(control.literals.data()));
  storeHalves(text, n, k, _mm_or_si128(_mm_shuffle_epi8(in, from), literals));
}

}  // namespace

bool shufflesAvailable() { return vectorWidthAvailable(VectorWidth::wide); }

FIELDBOX_SHUFFLES void mergeShuffles(char* text, std::size_t n, ConstString body) {
  apply(text, n, layoutFor(body, n).merge);
}

FIELDBOX_SHUFFLES std::size_t stripShuffles(char* text, std::size_t n, ConstString body) {
  const Layout& layout = layoutFor(body, n);
  apply(text, n, layout.strip);
  return layout.kept;
}

FIELDBOX_SHUFFLES void meshShuffles(char* text, std::size_t n, ConstString body) {
  apply(text, n, layoutFor(body, n).mesh);
}

}  // namespace fieldbox::detail::picture

#undef FIELDBOX_SHUFFLES

#else

namespace fieldbox::detail::picture {

bool shufflesAvailable() { return false; }
void mergeShuffles(char*, std::size_t, ConstString) {}
std::size_t stripShuffles(char*, std::size_t, ConstString) { return 0; }
void meshShuffles(char*, std::size_t, ConstString) {}

}  // namespace fieldbox::detail::picture

#endif
