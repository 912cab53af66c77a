// fieldbox-serve's parts and what they share. One I/O thread runs it all:
// the HTTP side (sign-in, the pages, the list), the pages' WebSockets and
// each instance's own WebSocket to its program; a second thread only
// checks passwords, which take crypt(3) a while.
//
// - An instance is a process of PROGRAM with the library's web front end
//   on a Unix-domain socket in a folder only this user can enter, its
//   secret given in its environment with FIELDBOX_USER. fieldbox-serve is
//   the one page in control of it, so the program never sees a page
//   leave; the person's pages are fieldbox-serve's own.
// - The screen is kept as the instance draws it (Shadow): a page that
//   joins is shown it at once.
// - The page in control sends its input to fieldbox-serve, which sends it
//   on as fast as the program takes it (64 messages on their way at most)
//   and tells the page what the program took only once it has: what
//   reached fieldbox-serve is typed even when the page goes, and a page
//   holds the rest of a paste itself.
#ifndef FIELDBOX_APPS_SERVE_CORE_HPP
#define FIELDBOX_APPS_SERVE_CORE_HPP

#include <sys/types.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/local/stream_protocol.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "serve/options.hpp"
#include "serve/shadow.hpp"
#include "serve/throttle.hpp"
#include "web/gate.hpp"
#include "web/protocol.hpp"

namespace serve {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;
using local = net::local::stream_protocol;
using Clock = std::chrono::steady_clock;
using SharedMessage = std::shared_ptr<const Message>;
using Request = http::request<http::string_body>;
using fieldbox::web::Role;

inline constexpr const char* kSessionCookie = "fieldbox_session";
inline constexpr const char* kServerCookie = "fieldbox_server";
// Pages of one instance at once: its person's and the admins watching.
inline constexpr std::size_t kPagesPerInstance = 8;
inline constexpr std::size_t kMaxQueuedBytes = std::size_t{4} << 20;

struct Person {
  std::string name;
  bool admin = false;
};

// How a page joins an instance: in control if nobody is, taking control,
// or only watching.
enum class Join : std::uint8_t { control, take, watch };

class Server;
class Instance;

// One of a person's pages, or an admin's, on one instance.
class PageSocket : public std::enable_shared_from_this<PageSocket> {
 public:
  PageSocket(tcp::socket socket, Server& server, std::uint64_t id);
  void accept(Request request, std::shared_ptr<Instance> instance, Join join);
  // Droppable messages are left out while the page is far behind; it is
  // sent the whole screen again once it has caught up.
  void send(const SharedMessage& message, bool droppable);
  void sendWhole();
  void close();
  // The role from now on, told to the page unless it is yet to be sent
  // its hello.
  void setRole(Role role, bool tell);
  void mayControl(bool may) { mayControl_ = may; }
  bool mayControl() const { return mayControl_; }
  // The program has taken the page's input up to sequence, in the control
  // it had in epoch.
  void acknowledge(std::uint32_t epoch, std::uint32_t sequence);

  std::uint64_t id() const { return id_; }
  Role role() const { return role_; }
  std::uint32_t epoch() const { return epoch_; }
  std::uint32_t sequence() const { return sequence_; }
  bool current() const { return current_; }
  bool takeScreenshotWish() { return std::exchange(wantsScreenshot_, false); }
  // What the page held when it went, to be let go.
  bool toldLocks() const { return toldLocks_; }  // a key or locks message came
  std::uint8_t locks() const { return locks_; }
  std::uint8_t buttons() const { return buttons_; }
  std::uint16_t x() const { return x_; }
  std::uint16_t y() const { return y_; }

 private:
  void accepted(beast::error_code error, Join join);
  void read();
  void received(beast::error_code error);
  void handle(std::span<const std::uint8_t> bytes);
  void note(const fieldbox::web::PageEvent& event);
  void write();
  void written(beast::error_code error);
  void left();

  websocket::stream<beast::tcp_stream> socket_;
  Server& server_;
  std::shared_ptr<Instance> instance_;
  std::uint64_t id_;
  Request request_;
  beast::flat_buffer buffer_;
  std::deque<SharedMessage> queue_;
  std::size_t queuedBytes_ = 0;
  Role role_ = Role::watching;
  std::uint32_t epoch_ = 0;
  std::uint32_t sequence_ = 0;  // input messages received in this epoch
  std::uint32_t acked_ = 0;
  unsigned drops_ = 0;
  Clock::time_point lastScreenshot_{};
  std::uint8_t locks_ = 0;
  bool toldLocks_ = false;
  std::uint8_t buttons_ = 0;
  std::uint16_t x_ = 0;
  std::uint16_t y_ = 0;
  bool writing_ = false;
  bool closing_ = false;
  bool reading_ = false;
  bool paused_ = false;
  bool gone_ = false;
  bool current_ = false;
  bool stale_ = false;
  bool wantsScreenshot_ = false;
  bool mayControl_ = true;
};

// A person's program, its socket and its pages.
class Instance : public std::enable_shared_from_this<Instance> {
 public:
  Instance(Server& server, std::uint64_t id, Person owner);
  ~Instance();
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  bool start(std::string& error);
  bool full() const { return pages_.size() >= kPagesPerInstance; }
  void join(const std::shared_ptr<PageSocket>& page, Join join);
  void leave(PageSocket& page);
  void input(PageSocket& page, Message bytes);
  void screenshot();
  // The hang-up a closed window gives: the program ends as it does then.
  void hangUp();
  void exited();

  std::uint64_t id() const { return id_; }
  const Person& owner() const { return owner_; }
  pid_t pid() const { return pid_; }
  bool ended() const { return ended_; }
  std::chrono::system_clock::time_point started() const { return started_; }
  // The last time a page showed the instance: now while one does.
  Clock::time_point lastShown() const;
  std::size_t pages() const { return pages_.size(); }
  std::size_t watchers() const;
  std::vector<Message> shadowWhole(Role role) const { return shadow_.whole(role); }

 private:
  struct Input {
    SharedMessage bytes;
    std::weak_ptr<PageSocket> page;  // null for one fieldbox-serve made
    std::uint32_t epoch = 0;
    std::uint32_t sequence = 0;
    std::uint32_t upSequence = 0;  // its number among what went to the program
  };
  bool spawn(std::string& error);
  void connect();
  void connected(beast::error_code error);
  void read();
  void received(beast::error_code error);
  void fromProgram(const SharedMessage& message);
  void taken(std::uint32_t count);
  void sendUp(const SharedMessage& message);
  void writeUp();
  void sendInput();
  void letGo(const PageSocket& page);
  void promote();
  void endPages();

  Server& server_;
  std::uint64_t id_;
  Person owner_;
  std::string token_;
  std::string socketPath_;
  pid_t pid_ = -1;
  std::chrono::system_clock::time_point started_;
  Clock::time_point lastShown_;
  net::steady_timer retry_;
  unsigned tries_ = 0;
  std::optional<websocket::stream<local::socket>> up_;
  beast::flat_buffer buffer_;
  std::deque<SharedMessage> outbox_;
  bool writing_ = false;
  bool upOpen_ = false;
  std::deque<Input> held_;      // not yet sent on
  std::deque<Input> inFlight_;  // sent on, not yet taken
  std::uint32_t upSent_ = 0;
  std::uint32_t upTaken_ = 0;
  Shadow shadow_;
  std::vector<std::shared_ptr<PageSocket>> pages_;  // in the order they joined
  std::shared_ptr<PageSocket> control_;
  bool ended_ = false;
  bool exited_ = false;
};

struct Session {
  Person person;
  Clock::time_point lastSeen;
};

class Server {
 public:
  Server(net::io_context& io, Options options);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  bool start(std::string& error);
  int exitStatus() const { return exitStatus_; }

  // The person a request comes from: a session's cookie, or the trusted
  // header from a loopback peer. sessionId, when asked, gets the session.
  std::optional<Person> personOf(const Request& request, const tcp::endpoint& peer, std::string* sessionId = nullptr);
  // The address a request counts as coming from: the peer, or the
  // address a proxy on the loopback names in X-Real-IP.
  std::string addressOf(const Request& request, const tcp::endpoint& peer) const;
  static bool isLoopback(const net::ip::address& address);
  // The loopback, or a proxy named with --proxy: its forwarding headers
  // are believed.
  bool isProxy(const net::ip::address& address) const;
  // Host and Origin are this server's.
  bool hostAllowed(const Request& request) const;
  bool originAllowed(const Request& request) const;
  bool overTls(const Request& request, const tcp::endpoint& peer) const;

  // The person's newest instance, or a new one; null with the reason.
  std::shared_ptr<Instance> instanceFor(const Person& person, bool another, std::string& why);
  std::shared_ptr<Instance> instance(std::uint64_t id) const;
  std::vector<std::shared_ptr<Instance>> instancesOf(const std::string& name) const;
  void instanceEnded(Instance& instance);

  std::string newSession(const Person& person);
  void endSession(const std::string& id);
  // The sign-in, checked on the hashing thread; done is called on the I/O
  // thread with the person or a refusal's text and status.
  void signIn(const std::string& user, const std::string& password, const std::string& address,
              std::function<void(std::optional<Person>, http::status, std::string)> done);

  net::io_context& io;
  Options options;
  std::string programPath;  // PROGRAM found on PATH at the start
  std::string runDir;
  std::map<std::uint64_t, std::shared_ptr<Instance>> instances;
  std::size_t connections = 0;
  std::uint64_t pagesMade = 0;
  bool stopping = false;

 private:
  void accept();
  void sweep();
  void reap();
  void stop(int signal);
  void finishWhenDone();
  bool makeRunDir(std::string& error);

  std::optional<tcp::acceptor> acceptor_;
  net::signal_set signals_;
  net::signal_set children_;
  net::steady_timer sweeper_;
  net::steady_timer deadline_;
  std::unique_ptr<net::thread_pool> hashing_;
  std::map<std::string, Session> sessions_;
  Throttle names_;
  Throttle addresses_;
  std::set<std::string> checking_;  // names whose sign-in is being checked
  std::uint64_t instancesMade_ = 0;
  bool ownRunDir_ = false;
  int exitStatus_ = 0;
};

// The HTTP side: one connection until it becomes a page's WebSocket.
void serveConnection(tcp::socket socket, Server& server);

// when in UTC, written by strftime's format.
std::string utcText(std::chrono::system_clock::time_point when, const char* format);

}  // namespace serve

#endif  // FIELDBOX_APPS_SERVE_CORE_HPP
