// Counts the bytes the program has taken from the heap through operator
// new, and the most it held at once since the last reset, so that a
// benchmark can report the peak a call needs beyond what it started with.
// Include it in one file of a program only: it replaces operator new.
#ifndef FIELDBOX_BENCH_HEAP_METER_HPP
#define FIELDBOX_BENCH_HEAP_METER_HPP

#include <malloc.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace heapmeter {

inline std::atomic<std::size_t> inUse{0};
inline std::atomic<std::size_t> highest{0};

inline void resetPeak() { highest = inUse.load(); }
inline std::size_t peakAbove(std::size_t baseline) { return highest.load() - baseline; }

inline void* take(std::size_t size) {
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  const std::size_t now = inUse += malloc_usable_size(block);
  std::size_t seen = highest.load();
  while (now > seen && !highest.compare_exchange_weak(seen, now)) {
  }
  return block;
}

inline void give(void* block) {
  if (block == nullptr) return;
  inUse -= malloc_usable_size(block);
  std::free(block);
}

}  // namespace heapmeter

// The replacements must be defined once in the program, which is why this
// header goes into one file only.
// NOLINTBEGIN(misc-definitions-in-headers)
void* operator new(std::size_t size) { return heapmeter::take(size); }
void* operator new[](std::size_t size) { return heapmeter::take(size); }
void operator delete(void* block) noexcept { heapmeter::give(block); }
void operator delete[](void* block) noexcept { heapmeter::give(block); }
void operator delete(void* block, std::size_t) noexcept { heapmeter::give(block); }
void operator delete[](void* block, std::size_t) noexcept { heapmeter::give(block); }
// NOLINTEND(misc-definitions-in-headers)

#endif  // FIELDBOX_BENCH_HEAP_METER_HPP
