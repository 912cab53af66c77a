// The sorts and the text routines allocate nothing: this program counts
// every call of the global operator new while they run.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "fieldbox/c/text.h"
#include "support/machine_fixture.hpp"

namespace {
// Constant initialisation makes the counter ready before any dynamic initialiser can allocate.
std::atomic<std::size_t> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
// GCC inlines these into the tests' own deletes at -O2 and then sees free
// given what operator new returned, not knowing that this operator new is
// malloc.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace fieldbox {
namespace {

class NoAllocationTest : public test::MachineTest {};

TEST_F(NoAllocationTest, TheRoutinesAllocateNothing) {
  std::mt19937 random(3);
  std::vector<Integer> numbers(5000);
  for (auto& n : numbers) n = static_cast<Integer>(static_cast<std::uint16_t>(random()));
  std::vector<char> block(5000 * 9);
  for (auto& c : block) c = static_cast<char>(random());
  std::vector<String> strings;
  std::vector<fieldbox_string> descriptors;
  for (std::size_t i = 0; i < 5000; ++i) {
    strings.emplace_back(block.data() + i * 9, 9);
    // Both descriptor sets name the same 9-byte slices of block: element 2 starts at byte 18 in
    // each.
    descriptors.push_back({9, block.data() + i * 9});
  }
  std::string words(80, ' ');
  std::string date(30, ' ');
  Integer length = 0;
  pc.clock().setFixed({1990, 12, 31, 9, 5, 7, 3});

  // Everything the calls need is built before this snapshot; a container made or grown below it
  // would count against the routines.
  const std::size_t before = allocations.load();
  ASSERT_GT(before, 0u);  // the counter sees the vectors above
  BSORTN(Integer{5000}, numbers, Integer{1});
  BSORTN(Integer{5000}, numbers, Integer{0});
  BSORTS(Integer{5000}, strings, Integer{1});
  BSORTS(Integer{5000}, strings, Integer{0});
  Integer count = 5000;
  Integer up = 1;
  ::BSORTS(&count, descriptors.data(), &up);
  SPELLNUMBER(Integer{23777}, words, length, Integer{1});
  DATESTR(date, length, Integer{0});
  TIMESTR(date);
  SETR(words, date);
  CASESTR(words, Integer{2});
  // Deletes never lower the counter, so even a temporary allocation already freed breaks the
  // equality.
  EXPECT_EQ(allocations.load(), before);
}

}  // namespace
}  // namespace fieldbox
