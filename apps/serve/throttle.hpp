// Failed sign-ins slowed down, per name and per address: after each
// failure the next attempt for the same key is heard only after a wait
// that doubles, from one second up to a minute. A success clears the
// name. Keys idle for a quarter of an hour are forgotten, and at most
// kMaxKeys are kept (the oldest go first), so that a flood of names
// cannot fill the memory.
#ifndef FIELDBOX_APPS_SERVE_THROTTLE_HPP
#define FIELDBOX_APPS_SERVE_THROTTLE_HPP

#include <chrono>
#include <cstddef>
#include <string>
#include <unordered_map>

namespace serve {

class Throttle {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration kFirstWait = std::chrono::seconds(1);
  static constexpr Clock::duration kLongestWait = std::chrono::minutes(1);
  static constexpr Clock::duration kForgetAfter = std::chrono::minutes(15);
  static constexpr std::size_t kMaxKeys = 100000;

  // How long until an attempt for key is heard; zero when it is now.
  Clock::duration wait(const std::string& key, Clock::time_point now) const;
  void failed(const std::string& key, Clock::time_point now);
  void succeeded(const std::string& key) { entries_.erase(key); }
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    unsigned failures = 0;
    Clock::time_point heardFrom{};
    Clock::time_point last{};
  };
  void forgetOld(Clock::time_point now);

  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace serve

#endif  // FIELDBOX_APPS_SERVE_THROTTLE_HPP
