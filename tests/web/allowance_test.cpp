// A page's allowance of messages: a burst at most, however long the page
// was quiet, then a steady rate; what is past it waits for its turn.
#include <gtest/gtest.h>

#include <chrono>

#include "web/server.hpp"

namespace fieldbox::web {
namespace {

using namespace std::chrono_literals;

int taken(MessageAllowance& allowance, MessageAllowance::Clock::time_point at, int tries) {
  int passed = 0;
  for (int i = 0; i < tries; ++i) passed += allowance.take(at) ? 1 : 0;
  return passed;
}

TEST(MessageAllowance, ABurstIsCappedAndThenTheRateHolds) {
  const auto start = MessageAllowance::Clock::time_point{} + 1h;
  MessageAllowance allowance(start);
  EXPECT_EQ(taken(allowance, start, 1000), static_cast<int>(kMessageBurst));
  // A second on: the rate's worth.
  EXPECT_EQ(taken(allowance, start + 1s, 1000), static_cast<int>(kMessagesPerSecond));
  // Quiet for a minute, which would give 12,000 at the rate: the burst's.
  EXPECT_EQ(taken(allowance, start + 61s, 20000), static_cast<int>(kMessageBurst));
  // Messages one by one at the rate all pass.
  const auto step = std::chrono::duration_cast<MessageAllowance::Clock::duration>(1s / kMessagesPerSecond);
  int passed = 0;
  for (int i = 1; i <= 100; ++i) passed += allowance.take(start + 61s + i * step) ? 1 : 0;
  EXPECT_EQ(passed, 100);
}

TEST(MessageAllowance, PastItTheNextMessagesTurnIsKnown) {
  const auto start = MessageAllowance::Clock::time_point{} + 1h;
  MessageAllowance allowance(start);
  EXPECT_EQ(allowance.untilNext(start), MessageAllowance::Clock::duration::zero());
  (void)taken(allowance, start, static_cast<int>(kMessageBurst));
  const auto turn = allowance.untilNext(start);
  EXPECT_GT(turn, MessageAllowance::Clock::duration::zero());
  EXPECT_LE(turn, std::chrono::duration_cast<MessageAllowance::Clock::duration>(1s / kMessagesPerSecond) + 1us);
  EXPECT_FALSE(allowance.take(start + turn - 1us));
  EXPECT_TRUE(allowance.take(start + turn));
}

}  // namespace
}  // namespace fieldbox::web
