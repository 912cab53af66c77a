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
//   and is read at most kMessagesPerSecond a second on average: past that
//   the next is read when its turn comes, so nothing is dropped. A page
//   that keeps sending what is no message of the page's is closed.
// - The page in control is told how many of its input messages the
//   program has taken, so that it holds the rest while the program is
//   busy; when it leaves, what it sent is still typed, and then the keys
//   and buttons it held are let go.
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

#include "web/gate.hpp"
#include "web/protocol.hpp"

namespace fieldbox::web {

// What the server hands the program's thread.
struct Exchange {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<PageEvent> events;  // from the viewer in control
  bool wantWhole = false;        // a viewer waits for the whole screen
  bool wantScreenshot = false;   // a viewer asked for a screenshot
  std::atomic<std::size_t> viewers{0};
};

struct ServerOptions {
  std::string address = "127.0.0.1";
  std::uint16_t port = 0;  // 0: a free port the kernel picks
  std::vector<std::string> origins;
  std::size_t maxViewers = 4;
  // A Unix-domain socket at this path instead of TCP: who may connect is
  // then who may enter its folder.
  std::string unixPath;
  // The secret in the address; empty for a new one.
  std::string token;
};

inline constexpr double kMessagesPerSecond = 200;
inline constexpr double kMessageBurst = 400;

// A page's allowance of messages, a token bucket: kMessageBurst at once,
// however long the page was quiet before, then kMessagesPerSecond. The
// server reads a page's next message only when the allowance has it.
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
  // How long from now until take() gives one more message.
  Clock::duration untilNext(Clock::time_point now) const {
    const std::chrono::duration<double> since = now - refilled_;
    const double tokens = std::min(kMessageBurst, tokens_ + since.count() * kMessagesPerSecond);
    if (tokens >= 1) return Clock::duration::zero();
    return std::chrono::ceil<Clock::duration>(std::chrono::duration<double>((1 - tokens) / kMessagesPerSecond));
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
  // The program has taken count of the viewer's input messages.
  void taken(std::uint64_t viewer, std::uint32_t count);

  // The I/O thread's side.
  struct Core;

 private:
  std::shared_ptr<Core> core_;
};

}  // namespace fieldbox::web

#endif  // FIELDBOX_SRC_WEB_SERVER_HPP
