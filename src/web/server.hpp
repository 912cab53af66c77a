// The web front end's server: HTTP and WebSocket over Boost.Beast, on an
// I/O thread of its own, so that a page is served and a socket kept while
// the program is busy. It serves the page's three files and the socket at
// the addresses the gate lets through, and keeps the viewers:
//
// - The first viewer controls the program; later ones watch (they are
//   sent the screen and the sound, and what they send is dropped), up to
//   maxViewers in all, after which a new one is refused with 503. When the
//   viewer in control leaves, the one that has watched longest takes over.
// - A page's message may be kMaxPageMessage bytes at most (a larger one
//   closes the socket, as does a malformed frame: Beast reads the frames),
//   and comes at most kMessagesPerSecond a second on average; the rest are
//   dropped, and a page that keeps sending past its allowance is closed.
// - What a viewer has not yet taken is bounded: a slow page drops screen
//   updates and sound, and is sent the whole screen again once it has
//   caught up. A socket that answers no ping for a minute is closed.
// - A connection must show the secret in its request line within a few
//   seconds, before the rest of its request is waited for; one that does
//   not is refused (403) at once, or closed when its time is up. Those that
//   have not shown it yet have a share of their own, the oldest closed to
//   make way for a new one, and never take the room of those that have:
//   a local user without the secret, holding any number of connections
//   half-open, cannot keep a page that has it out. Those that have shown it
//   are bounded in number, in the size of their request and in time.
//
// Nothing here touches the machine: the program's thread takes the events
// of the viewer in control from the exchange, and hands the server the
// messages to send.
#ifndef FIELDBOX_SRC_WEB_SERVER_HPP
#define FIELDBOX_SRC_WEB_SERVER_HPP

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "fieldbox/web/protocol.hpp"
#include "web/gate.hpp"

namespace fieldbox::web {

// What the server hands the program's thread.
struct Exchange {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<PageEvent> events;  // from the viewer in control
  bool wantWhole = false;        // a viewer waits for the whole screen
  bool wantScreenshot = false;   // a viewer asked for a screenshot
  bool controlChanged = false;   // the viewer in control went away
  std::atomic<std::size_t> viewers{0};
};

struct ServerOptions {
  std::string address = "127.0.0.1";
  std::uint16_t port = 0;  // 0: a free port the kernel picks
  std::vector<std::string> origins;
  std::size_t maxViewers = 4;
};

inline constexpr double kMessagesPerSecond = 200;
inline constexpr double kMessageBurst = 400;

// A page's allowance of messages, a token bucket: kMessageBurst at once,
// however long the page was quiet before, then kMessagesPerSecond.
class MessageAllowance {
 public:
  using Clock = std::chrono::steady_clock;
  explicit MessageAllowance(Clock::time_point now = Clock::now()) : refilled_(now) {}
  // Whether one more message may go through now.
  bool take(Clock::time_point now) {
    const std::chrono::duration<double> since = now - refilled_;
    refilled_ = now;
    tokens_ = std::min(kMessageBurst, tokens_ + since.count() * kMessagesPerSecond);
    if (tokens_ < 1) return false;
    tokens_ -= 1;
    return true;
  }

 private:
  double tokens_ = kMessageBurst;
  Clock::time_point refilled_;
};
inline constexpr std::size_t kMaxQueuedBytes = std::size_t{4} << 20;

class Server {
 public:
  Server();
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Listens and starts the I/O thread. False, with the reason, when the
  // address cannot be had. hello is sent to each viewer as it joins, with
  // its role.
  bool start(const ServerOptions& options, Message hello, Exchange& exchange, std::string& error);
  // Tells every viewer the program has ended, closes their sockets (a
  // short while at most) and ends the thread.
  void stop();

  std::uint16_t port() const;
  const std::string& token() const;

  // From the program's thread; each is carried out on the I/O thread, in
  // the order given.
  void broadcast(Message message);                // to every viewer that has the whole screen
  void sendWhole(std::vector<Message> messages);  // to the viewers that wait for it
  void sendScreenshot(Message message);           // to the viewers that asked

  // The I/O thread's side.
  struct Core;

 private:
  std::shared_ptr<Core> core_;
};

}  // namespace fieldbox::web

#endif  // FIELDBOX_SRC_WEB_SERVER_HPP
