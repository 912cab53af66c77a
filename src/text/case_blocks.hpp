// The case conversion of a run written as whole blocks of bytes: a 64-bit
// word of eight bytes, or a vector of 16, 32 or 64 (GCC's vector types,
// which every processor GCC builds for has, so the same code is SSE2,
// AVX2 or AVX-512 on x86-64 and NEON on 64-bit ARM). The code states the
// blocks itself, so it is as fast at -O2 as at -O3: it does not wait for
// the optimiser to find a vector loop in a byte loop.
//
// A run is taken as whole blocks of the widest vectors it fills, then one
// block of each narrower size its remainder holds, down to single bytes:
// each byte is converted once, so mode 2 never swaps a byte back.
#ifndef FIELDBOX_SRC_TEXT_CASE_BLOCKS_HPP
#define FIELDBOX_SRC_TEXT_CASE_BLOCKS_HPP

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "text/letters.hpp"

namespace fieldbox::detail::case_blocks {

enum class Mode : std::uint8_t { toSmall, toCapital, swap };

// --- eight bytes in a 64-bit word --------------------------------------------

inline constexpr std::uint64_t kEachByte = 0x0101010101010101u;
inline constexpr std::uint64_t kHighBits = 0x8080808080808080u;

// The high bit of each byte that lies in [first, last]: with the high bit
// set first, subtracting a byte value borrows from no other byte, and the
// difference keeps its high bit exactly when the byte's low seven bits are
// at least that value. Bytes from 0x80 up are never in a letter range.
constexpr std::uint64_t bytesBetween(std::uint64_t word, std::uint8_t first, std::uint8_t last) {
  const std::uint64_t raised = word | kHighBits;
  const std::uint64_t atLeastFirst = raised - kEachByte * first;
  const std::uint64_t aboveLast = raised - kEachByte * (last + 1U);
  return atLeastFirst & ~aboveLast & ~word & kHighBits;
}

// The high bit shifted down two is the case bit, 0x20, of the same byte.
template <Mode M>
constexpr std::uint64_t convertWord(std::uint64_t word) {
  if constexpr (M == Mode::toSmall) return word | bytesBetween(word, 'A', 'Z') >> 2;
  if constexpr (M == Mode::toCapital) return word ^ bytesBetween(word, 'a', 'z') >> 2;
  return word ^ bytesBetween(word | kEachByte * letters::kCaseBit, 'a', 'z') >> 2;
}

// --- 16, 32 or 64 bytes in a vector -------------------------------------------

template <std::size_t Size>
using Bytes [[gnu::vector_size(Size)]] = std::uint8_t;

// The blocks are passed by reference, never by value: a function that
// returns a 32-byte or 64-byte vector would take another calling
// convention outside the loops built for those registers.
template <typename Block>
[[gnu::always_inline]] inline void load(Block& block, const char* at) {
  std::memcpy(&block, at, sizeof block);
}

template <typename Block>
[[gnu::always_inline]] inline void store(char* at, const Block& block) {
  std::memcpy(at, &block, sizeof block);
}

// A lane's test gives all ones or zero; the case bit is kept from it.
template <Mode M, typename Block>
[[gnu::always_inline]] inline void convertBlock(Block& c) {
  constexpr std::uint8_t kBit = letters::kCaseBit;
  if constexpr (M == Mode::toSmall) {
    c += reinterpret_cast<Block>(static_cast<Block>(c - 'A') < letters::kLetterCount) & kBit;
  } else if constexpr (M == Mode::toCapital) {
    c -= reinterpret_cast<Block>(static_cast<Block>(c - 'a') < letters::kLetterCount) & kBit;
  } else {
    c ^= reinterpret_cast<Block>(static_cast<Block>((c | kBit) - 'a') < letters::kLetterCount) & kBit;
  }
}

template <Mode M, typename Block>
[[gnu::always_inline]] inline void convertAt(char* at) {
  Block block;
  load(block, at);
  convertBlock<M>(block);
  store(at, block);
}

// Whole blocks, count of them. Four a step where the run is long: the
// loads of a step do not wait on its stores.
template <Mode M, typename Block>
[[gnu::always_inline]] inline void convertBlocks(char* text, std::size_t count) {
  constexpr std::size_t kBlock = sizeof(Block);
  std::size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    Block a;
    Block b;
    Block c;
    Block d;
    load(a, text + i * kBlock);
    load(b, text + (i + 1) * kBlock);
    load(c, text + (i + 2) * kBlock);
    load(d, text + (i + 3) * kBlock);
    convertBlock<M>(a);
    convertBlock<M>(b);
    convertBlock<M>(c);
    convertBlock<M>(d);
    store(text + i * kBlock, a);
    store(text + (i + 1) * kBlock, b);
    store(text + (i + 2) * kBlock, c);
    store(text + (i + 3) * kBlock, d);
  }
  for (; i < count; ++i) convertAt<M, Block>(text + i * kBlock);
}

template <Mode M, typename Word>
[[gnu::always_inline]] inline void convertWordAt(char* at) {
  Word word = 0;
  std::memcpy(&word, at, sizeof word);
  word = static_cast<Word>(convertWord<M>(word));
  std::memcpy(at, &word, sizeof word);
}

// The last bytes of a run, fewer than 16, in pieces of 8, 4, 2 and 1 that
// do not overlap. Overlapping blocks would be fewer, but a run converted
// again soon (a field on every key) would then read bytes that two stores
// wrote, which the processor cannot forward from either, and wait for
// both to reach the cache.
template <Mode M>
[[gnu::always_inline]] inline void convertShort(char* text, std::size_t size) {
  if ((size & 8) != 0) {
    convertWordAt<M, std::uint64_t>(text);
    text += 8;
  }
  if ((size & 4) != 0) {
    convertWordAt<M, std::uint32_t>(text);
    text += 4;
  }
  if ((size & 2) != 0) {
    convertWordAt<M, std::uint16_t>(text);
    text += 2;
  }
  if ((size & 1) != 0) convertWordAt<M, std::uint8_t>(text);
}

}  // namespace fieldbox::detail::case_blocks

#endif  // FIELDBOX_SRC_TEXT_CASE_BLOCKS_HPP
