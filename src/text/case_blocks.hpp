// The case conversion of a run written as whole blocks of bytes: a 64-bit
// word of eight bytes, or a vector of 16, 32 or 64 (GCC's vector types,
// which every processor GCC builds for has, so the same code is SSE2,
// AVX2 or AVX-512 on x86-64 and NEON on 64-bit ARM). The code states the
// blocks itself, so it is as fast at -O2 as at -O3: it does not wait for
// the optimiser to find a vector loop in a byte loop.
//
// A run that is no whole number of blocks takes its last block as the one
// that ends at its last byte, overlapping the block before. That block is
// read before anything is written, and every block is converted from the
// bytes as they came in, so the bytes converted twice are written twice
// with the same value: mode 2 never swaps a byte back.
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

// A run of at least one block. Four blocks a step where the run is long:
// the loads of a step do not wait on its stores.
template <Mode M, typename Block>
[[gnu::always_inline]] inline void convertBlocks(char* text, std::size_t size) {
  constexpr std::size_t kBlock = sizeof(Block);
  Block last;
  load(last, text + size - kBlock);
  std::size_t i = 0;
  for (; i + 4 * kBlock < size; i += 4 * kBlock) {
    Block a;
    Block b;
    Block c;
    Block d;
    load(a, text + i);
    load(b, text + i + kBlock);
    load(c, text + i + 2 * kBlock);
    load(d, text + i + 3 * kBlock);
    convertBlock<M>(a);
    convertBlock<M>(b);
    convertBlock<M>(c);
    convertBlock<M>(d);
    store(text + i, a);
    store(text + i + kBlock, b);
    store(text + i + 2 * kBlock, c);
    store(text + i + 3 * kBlock, d);
  }
  for (; i + kBlock < size; i += kBlock) convertAt<M, Block>(text + i);
  convertBlock<M>(last);
  store(text + size - kBlock, last);
}

// Runs shorter than 16 bytes: two words, two halves, or each byte.
template <Mode M>
[[gnu::always_inline]] inline void convertShort(char* text, std::size_t size) {
  if (size >= sizeof(std::uint64_t)) {
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    std::memcpy(&first, text, sizeof first);
    std::memcpy(&last, text + size - sizeof last, sizeof last);
    first = convertWord<M>(first);
    last = convertWord<M>(last);
    std::memcpy(text, &first, sizeof first);
    std::memcpy(text + size - sizeof last, &last, sizeof last);
  } else if (size >= sizeof(std::uint32_t)) {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    std::memcpy(&first, text, sizeof first);
    std::memcpy(&last, text + size - sizeof last, sizeof last);
    first = static_cast<std::uint32_t>(convertWord<M>(first));
    last = static_cast<std::uint32_t>(convertWord<M>(last));
    std::memcpy(text, &first, sizeof first);
    std::memcpy(text + size - sizeof last, &last, sizeof last);
  } else {
    for (std::size_t i = 0; i < size; ++i) {
      text[i] = static_cast<char>(convertWord<M>(static_cast<std::uint8_t>(text[i])));
    }
  }
}

}  // namespace fieldbox::detail::case_blocks

#endif  // FIELDBOX_SRC_TEXT_CASE_BLOCKS_HPP
