// The wait after failed sign-ins.
#include "serve/throttle.hpp"

#include <algorithm>
#include <vector>

namespace serve {

// Makes a key wait longer with each failure in a row and tells how long is left. failed() stores
// the time from which the key is heard again, and this method only compares it with now, giving
// zero for an unknown key. Callers pass the time in, and should use one clock throughout.
Throttle::Clock::duration Throttle::wait(const std::string& key, Clock::time_point now) const {
  const auto found = entries_.find(key);
  if (found == entries_.end() || found->second.heardFrom <= now) return Clock::duration::zero();
  return found->second.heardFrom - now;
}

void Throttle::failed(const std::string& key, Clock::time_point now) {
  if (entries_.size() >= kMaxKeys && entries_.find(key) == entries_.end()) forgetOld(now);
  Entry& entry = entries_[key];
  // After a quiet spell longer than kForgetAfter the count starts over.
  if (entry.failures > 0 && now - entry.last > kForgetAfter) entry.failures = 0;
  entry.failures = std::min(entry.failures + 1, 16U);
  // Doubles once per failure after the first: the third waits four times kFirstWait, up to
  // kLongestWait.
  Clock::duration wait = kFirstWait;
  for (unsigned i = 1; i < entry.failures && wait < kLongestWait; ++i) wait *= 2;
  entry.heardFrom = now + std::min(wait, kLongestWait);
  entry.last = now;
}

void Throttle::forgetOld(Clock::time_point now) {
  std::erase_if(entries_, [now](const auto& entry) { return now - entry.second.last > kForgetAfter; });
  if (entries_.size() < kMaxKeys) return;
  // Still full: the half that failed longest ago goes.
  std::vector<Clock::time_point> times;
  times.reserve(entries_.size());
  for (const auto& entry : entries_) times.push_back(entry.second.last);
  const auto middle = times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2);
  // Puts the median time in the middle without sorting the rest.
  std::nth_element(times.begin(), middle, times.end());
  const Clock::time_point cut = *middle;
  std::erase_if(entries_, [cut](const auto& entry) { return entry.second.last < cut; });
}

}  // namespace serve
