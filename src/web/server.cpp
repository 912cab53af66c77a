// The server over Boost.Beast: one I/O thread, an acceptor, HTTP sessions
// that serve the page's files or hand their socket to a viewer, and the
// viewers' WebSockets.
#include "web/server.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/local/stream_protocol.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <cerrno>
#include <chrono>
#include <functional>
#include <list>
#include <optional>
#include <system_error>
#include <thread>

#include "web/page_files.hpp"

namespace fieldbox::web {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using local = net::local::stream_protocol;
using namespace std::chrono_literals;
using SharedMessage = std::shared_ptr<const Message>;

constexpr std::string_view kServerName = "fieldbox";
// A connection is unproven until its request line shows the secret: it has
// little time to, and unproven ones have a share of their own, the oldest
// making way for a new one, so that any number of them, held open by
// someone without the secret, never keeps a page that has it out.
constexpr auto kProofTime = 3s;              // for a new connection's request line
constexpr std::size_t kMaxUnproven = 64;     // open at once; the oldest is closed for a new one
constexpr auto kRequestTime = 30s;           // to send the rest of a request, once proven
constexpr auto kHandshakeTime = 30s;         // to finish the WebSocket's opening or closing
constexpr auto kIdleTime = 60s;              // a socket silent this long (pings unanswered) is closed
constexpr auto kCloseGrace = 1s;             // for the viewers to take the last messages at the end
constexpr std::size_t kMaxConnections = 16;  // proven HTTP connections open at once, viewers aside
constexpr std::size_t kHeaderLimit = 8192;
constexpr unsigned kRequestsPerConnection = 64;
constexpr std::size_t kMaxPendingEvents = 4096;  // events the program has not taken yet
constexpr unsigned kDropsBeforeClose = 2000;     // messages past the allowance before the socket is closed
constexpr auto kScreenshotInterval = 1s;

// The headers of everything served: nothing is cached, framed, sniffed,
// referred onward or fetched from anywhere but here.
constexpr std::string_view kPolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; img-src 'self' blob:; "
    "base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

std::optional<std::string_view> header(const http::request<http::empty_body>& request, http::field field) {
  const auto found = request.find(field);
  if (found == request.end()) return std::nullopt;
  return std::string_view(found->value().data(), found->value().size());
}

}  // namespace

class Viewer;
class HttpSession;

struct Server::Core {
  std::unique_ptr<net::io_context> io = std::make_unique<net::io_context>(1);
  std::optional<tcp::acceptor> acceptor;
  std::optional<local::acceptor> localAcceptor;  // a Unix-domain socket instead
  std::optional<net::steady_timer> grace;
  std::thread thread;
  GateRules rules;
  ServerOptions options;
  Message hello;
  Exchange* exchange = nullptr;
  std::vector<std::shared_ptr<Viewer>> viewers;  // in the order they joined: the first in control
  std::list<HttpSession*> unproven;              // oldest first
  std::size_t connections = 0;                   // proven ones
  std::uint64_t viewersMade = 0;
  bool stopping = false;
  std::uint16_t port = 0;

  ~Core() {
    viewers.clear();
    grace.reset();
    acceptor.reset();
    localAcceptor.reset();
    // The sessions the pending handlers own go with the context, while
    // everything they point to is still here.
    io.reset();
  }

  void accept();
  void acceptLocal();
  void admit(tcp::socket socket);
  bool listenLocal(const std::string& path, std::string& error);
  void join(const std::shared_ptr<Viewer>& viewer);
  void leave(const Viewer* viewer);
  void shutdown();
  void broadcast(const SharedMessage& message);
  void sendWhole(const std::vector<SharedMessage>& messages);
  void sendScreenshot(const SharedMessage& message);
  void taken(std::uint64_t viewer, std::uint32_t count);

  void tell(const std::function<void(Exchange&)>& change) {
    {
      const std::lock_guard lock(exchange->mutex);
      change(*exchange);
    }
    exchange->wake.notify_all();
  }
};

// --- a viewer's WebSocket -------------------------------------------------------------

class Viewer : public std::enable_shared_from_this<Viewer> {
 public:
  Viewer(tcp::socket socket, Server::Core& core, std::uint64_t id)
      : socket_(std::move(socket)), core_(core), pause_(socket_.get_executor()), id_(id) {}

  void accept(http::request<http::empty_body> request) {
    beast::get_lowest_layer(socket_).expires_never();
    // A key's echo is a small write, sent at once rather than held for the
    // acknowledgement of the one before (a delayed ACK, 40 ms, now and
    // then). A Unix-domain socket has no such rule, and refuses the option.
    beast::error_code ignored;
    beast::get_lowest_layer(socket_).socket().set_option(tcp::no_delay(true), ignored);
    socket_.set_option(websocket::stream_base::timeout{kHandshakeTime, kIdleTime, true});
    socket_.set_option(websocket::stream_base::decorator(
        [](websocket::response_type& response) { response.set(http::field::server, kServerName); }));
    socket_.read_message_max(kMaxPageMessage);
    socket_.binary(true);
    socket_.auto_fragment(false);
    request_ = std::move(request);
    socket_.async_accept(request_, [self = shared_from_this()](beast::error_code error) { self->accepted(error); });
  }

  Role role() const { return role_; }

  void setRole(Role role) { role_ = role; }
  bool current() const { return joined_ && !awaitingWhole_ && !stale_; }
  bool awaitingWhole() const { return joined_ && awaitingWhole_; }
  void setCurrent() { awaitingWhole_ = false; }
  bool takeScreenshotWish() { return std::exchange(wantsScreenshot_, false); }

  // Droppable messages are left out while the viewer is far behind.
  void send(const SharedMessage& message, bool droppable) {
    if (closing_) return;
    if (droppable && queuedBytes_ > kMaxQueuedBytes) {
      // Losing a cell update breaks the chain of differences, so the viewer is marked stale and
      // gets no more broadcasts until it has a whole screen. Other dropped messages, such as
      // sound, do not need that.
      if (!message->empty() && message->front() == static_cast<std::uint8_t>(ToPage::cells)) stale_ = true;
      return;
    }
    queue_.push_back(message);
    queuedBytes_ += message->size();
    // Only one write may be under way on the stream. If one is, written() goes on with the queue.
    if (!writing_) write();
  }

  // Queued messages still go out: the closing handshake waits until written() finds the queue
  // empty. From here on send() ignores new messages.
  void close() {
    if (closing_) return;
    closing_ = true;
    if (!writing_) finish();
  }

 private:
  void accepted(beast::error_code error) {
    if (error) return;
    // The server may have begun to stop during the handshake. This viewer is not in the list that
    // shutdown() went through, so it has to close itself.
    if (core_.stopping) {
      closing_ = true;
      finish();
      return;
    }
    joined_ = true;
    // Joining queues the greeting before the first read, so the viewer has its role before any of
    // its input is handled.
    core_.join(shared_from_this());
    read();
  }

  void read() {
    socket_.async_read(buffer_,
                       [self = shared_from_this()](beast::error_code error, std::size_t) { self->received(error); });
  }

  void received(beast::error_code error) {
    if (error) {
      pause_.cancel();
      core_.leave(this);
      return;
    }
    const auto data = buffer_.cdata();
    const std::span<const std::uint8_t> bytes(static_cast<const std::uint8_t*>(data.data()), data.size());
    if (socket_.got_binary()) {
      handle(bytes);
    } else {
      ++drops_;
    }
    buffer_.consume(buffer_.size());
    // A page that keeps sending what is no message of the page's is not
    // a person typing.
    if (drops_ > kDropsBeforeClose) close();
    readInTurn();
  }

  // The page's allowance of messages (MessageAllowance). A page past it is
  // not cut off and loses nothing: its next message is not read until its
  // turn, and the socket's own flow control holds the rest in the page.
  void readInTurn() {
    const auto now = std::chrono::steady_clock::now();
    if (allowance_.take(now)) {
      read();
      return;
    }
    pause_.expires_after(allowance_.untilNext(now));
    pause_.async_wait([self = shared_from_this()](beast::error_code error) {
      if (!error) self->readInTurn();
    });
  }

  void handle(std::span<const std::uint8_t> bytes) {
    std::optional<PageEvent> event = parsePageMessage(bytes);
    if (!event) {
      ++drops_;
      return;
    }
    if (event->kind == PageEvent::Kind::screenshot) {
      const auto now = std::chrono::steady_clock::now();
      if (now - lastScreenshot_ < kScreenshotInterval) return;
      lastScreenshot_ = now;
      wantsScreenshot_ = true;
      core_.tell([](Exchange& exchange) { exchange.wantScreenshot = true; });
      return;
    }
    if (role_ != Role::control) return;
    event->viewer = id_;
    event->sequence = ++sequence_;
    core_.tell([&event](Exchange& exchange) {
      if (exchange.events.size() < kMaxPendingEvents) exchange.events.push_back(std::move(*event));
    });
  }

 public:
  std::uint64_t id() const { return id_; }
  // The program has taken this many of the page's input messages.
  void taken(std::uint32_t count) {
    if (count <= acknowledged_ || role_ != Role::control) return;
    acknowledged_ = count;
    send(std::make_shared<const Message>(takenMessage(count)), false);
  }
  // Taking control starts the count again.
  void tookControl() {
    sequence_ = 0;
    acknowledged_ = 0;
  }

 private:
  void write() {
    writing_ = true;
    // The message stays at the front of the queue until written() removes it, which keeps its
    // bytes alive during the write.
    socket_.async_write(net::buffer(*queue_.front()),
                        [self = shared_from_this()](beast::error_code error, std::size_t) { self->written(error); });
  }

  void written(beast::error_code error) {
    writing_ = false;
    queuedBytes_ -= queue_.front()->size();
    queue_.pop_front();
    if (error) {
      // Nothing more can be delivered, so the rest is discarded, and closing_ makes send() ignore
      // later messages.
      queue_.clear();
      queuedBytes_ = 0;
      closing_ = true;
      return;  // the read fails too, and the viewer leaves from there
    }
    if (!queue_.empty()) {
      write();
    } else if (closing_) {
      finish();
    } else if (stale_) {
      // Caught up after dropping updates: the whole screen again.
      stale_ = false;
      // Set before the request is made, so that the sendWhole() answering it finds this viewer
      // waiting. Until then current() stays false, and no difference arrives ahead of the screen
      // it builds on.
      awaitingWhole_ = true;
      core_.tell([](Exchange& exchange) { exchange.wantWhole = true; });
    }
  }

  void finish() {
    // The handler does nothing but hold the viewer until the close is over; the pending read then
    // fails and takes it out of the list.
    socket_.async_close(websocket::close_code::normal, [self = shared_from_this()](beast::error_code) {});
  }

  websocket::stream<beast::tcp_stream> socket_;
  Server::Core& core_;
  net::steady_timer pause_;
  std::uint64_t id_;
  std::uint32_t sequence_ = 0;
  std::uint32_t acknowledged_ = 0;
  http::request<http::empty_body> request_;
  beast::flat_buffer buffer_;
  std::deque<SharedMessage> queue_;
  std::size_t queuedBytes_ = 0;
  bool writing_ = false;
  bool closing_ = false;
  bool joined_ = false;
  bool awaitingWhole_ = true;
  bool stale_ = false;
  bool wantsScreenshot_ = false;
  Role role_ = Role::watching;
  MessageAllowance allowance_;
  std::chrono::steady_clock::time_point lastScreenshot_{};
  unsigned drops_ = 0;
};

// --- an HTTP connection ----------------------------------------------------------------

class HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  HttpSession(tcp::socket socket, Server::Core& core) : stream_(std::move(socket)), core_(core) {
    place_ = core_.unproven.insert(core_.unproven.end(), this);
  }
  ~HttpSession() {
    if (proven_) {
      --core_.connections;
    } else if (place_ != core_.unproven.end()) {
      core_.unproven.erase(place_);
    }
  }
  HttpSession(const HttpSession&) = delete;
  HttpSession& operator=(const HttpSession&) = delete;

  // Once, as it is accepted: its time to show the secret runs from now.
  void start() {
    stream_.expires_after(kProofTime);
    readLine();
  }

  // Made way for a newer connection: closed, and its read ends.
  void evict() {
    core_.unproven.erase(place_);
    place_ = core_.unproven.end();
    beast::error_code ignored;
    stream_.socket().close(ignored);
  }

 private:
  // The request line first, by itself: the secret is checked in it before
  // anything else of the request is waited for.
  void readLine() {
    const std::string_view held(static_cast<const char*>(buffer_.cdata().data()), buffer_.size());
    const std::size_t end = held.find("\r\n");
    if (end != std::string_view::npos) return requestLine(held.substr(0, end));
    if (held.size() >= kHeaderLimit) return drop();
    stream_.async_read_some(buffer_.prepare(kHeaderLimit - held.size()),
                            [self = shared_from_this()](beast::error_code error, std::size_t read) {
                              if (error) return self->drop();
                              self->buffer_.commit(read);
                              self->readLine();
                            });
  }

  void requestLine(std::string_view line) {
    const std::size_t space = line.find(' ');
    const std::string_view target = space == std::string_view::npos ? std::string_view{} : line.substr(space + 1);
    if (!showsToken(core_.rules, target.substr(0, target.find(' ')))) {
      refuse(http::status::forbidden, "fieldbox: this address needs the link the program printed when it started\n");
      return;
    }
    if (!proven_) {
      core_.unproven.erase(place_);
      place_ = core_.unproven.end();
      if (core_.connections >= kMaxConnections) {
        refuse(http::status::service_unavailable, "fieldbox: too many connections\n");
        return;
      }
      proven_ = true;
      ++core_.connections;
    }
    // The rest of the request, read with the line still in the buffer.
    parser_.emplace();
    parser_->header_limit(kHeaderLimit);
    stream_.expires_after(kRequestTime);
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code error, std::size_t) { self->received(error); });
  }

  void drop() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
  }

  // An answer before the request was read: HTTP/1.1, and the connection
  // closed after it.
  void refuse(http::status status, std::string_view text) {
    parser_.reset();
    respondWith(status, "text/plain", text, false);
  }

  void received(beast::error_code error) {
    if (error) {
      // A request too large, with a body, malformed or too slow: the
      // connection is dropped without an answer.
      drop();
      return;
    }
    const http::request<http::empty_body>& request = parser_->get();
    GateRequest gate;
    gate.method = std::string_view(request.method_string().data(), request.method_string().size());
    gate.target = std::string_view(request.target().data(), request.target().size());
    gate.host = header(request, http::field::host);
    gate.hosts = request.count(http::field::host);
    gate.origin = header(request, http::field::origin);
    gate.upgrade = websocket::is_upgrade(request);
    const GateAnswer answer = decide(core_.rules, gate);
    switch (answer.verdict) {
      case Verdict::socket:
        if (core_.stopping || core_.viewers.size() >= core_.options.maxViewers) {
          respond(http::status::service_unavailable, "fieldbox: no room for another viewer\n", false);
          return;
        }
        std::make_shared<Viewer>(stream_.release_socket(), core_, ++core_.viewersMade)->accept(parser_->release());
        return;
      case Verdict::page: {
        const PageFile* file = pageFile(answer.file);
        if (file == nullptr) {
          respond(http::status::not_found, "fieldbox: no such file\n", request.keep_alive());
        } else {
          respondWith(http::status::ok, file->type, file->body, request.keep_alive());
        }
        return;
      }
      case Verdict::notFound:
        respond(http::status::not_found, "fieldbox: no such file\n", request.keep_alive());
        return;
      case Verdict::badRequest:
        respond(http::status::bad_request, "fieldbox: a request names one Host\n", false);
        return;
      case Verdict::badMethod:
        respond(http::status::method_not_allowed, "fieldbox: only GET is served\n", false);
        return;
      case Verdict::upgradeRequired:
        respond(http::status::upgrade_required, "fieldbox: this address is the page's WebSocket\n", false);
        return;
      case Verdict::forbidden: break;
    }
    respond(http::status::forbidden, "fieldbox: this address needs the link the program printed when it started\n",
            false);
  }

  void respond(http::status status, std::string_view text, bool keepAlive) {
    respondWith(status, "text/plain", text, keepAlive);
  }

  void respondWith(http::status status, std::string_view type, std::string_view body, bool keepAlive) {
    const bool head = parser_ && parser_->get().method() == http::verb::head;
    const unsigned version = parser_ ? parser_->get().version() : 11;
    auto response = std::make_shared<http::response<http::string_body>>(status, version);
    response->set(http::field::server, kServerName);
    response->set(http::field::content_type, std::string(type) + "; charset=utf-8");
    response->set(http::field::cache_control, "no-store");
    response->set("X-Content-Type-Options", "nosniff");
    response->set("X-Frame-Options", "DENY");
    response->set("Referrer-Policy", "no-referrer");
    response->set("Cross-Origin-Resource-Policy", "same-origin");
    response->set("Content-Security-Policy", kPolicy);
    response->keep_alive(keepAlive && ++served_ < kRequestsPerConnection);
    if (!head) response->body() = std::string(body);
    response->content_length(body.size());
    // An answer has the time a request has to be written.
    stream_.expires_after(kRequestTime);
    http::async_write(stream_, *response, [self = shared_from_this(), response](beast::error_code error, std::size_t) {
      if (error || !response->keep_alive()) {
        self->stream_.socket().shutdown(tcp::socket::shutdown_send, error);
        return;
      }
      self->readLine();
    });
  }

  beast::tcp_stream stream_;
  Server::Core& core_;
  std::list<HttpSession*>::iterator place_;
  bool proven_ = false;
  // The argument is the most the buffer may grow to, 16384 bytes, twice the header limit.
  beast::flat_buffer buffer_{kHeaderLimit * 2};
  std::optional<http::request_parser<http::empty_body>> parser_;
  unsigned served_ = 0;
};

// --- the core, on the I/O thread ----------------------------------------------------------

void Server::Core::accept() {
  acceptor->async_accept(*io, [this](beast::error_code error, tcp::socket socket) {
    if (stopping) return;
    if (!error) admit(std::move(socket));
    accept();
  });
}

// A Unix-domain connection is served as a TCP one: the sessions only read,
// write, shut down and close their socket, which are the same calls on
// either kind of descriptor.
void Server::Core::acceptLocal() {
  localAcceptor->async_accept(*io, [this](beast::error_code error, local::socket socket) {
    if (stopping) return;
    if (!error) {
      tcp::socket same(*io);
      same.assign(tcp::v4(), socket.release(), error);
      if (!error) admit(std::move(same));
    }
    acceptLocal();
  });
}

// A new connection is never refused: the oldest that has not shown the
// secret makes way for it.
void Server::Core::admit(tcp::socket socket) {
  if (unproven.size() >= kMaxUnproven) unproven.front()->evict();
  std::make_shared<HttpSession>(std::move(socket), *this)->start();
}

bool Server::Core::listenLocal(const std::string& path, std::string& error) {
  beast::error_code failure;
  localAcceptor.emplace(*io);
  const local::endpoint endpoint(path);
  localAcceptor->open(endpoint.protocol(), failure);
  if (!failure) localAcceptor->bind(endpoint, failure);
  // The folder decides who reaches it; the socket itself is the user's alone.
  if (!failure && ::chmod(path.c_str(), 0600) != 0) {
    failure = beast::error_code(errno, boost::system::generic_category());
  }
  if (!failure) localAcceptor->listen(net::socket_base::max_listen_connections, failure);
  if (failure) {
    error = "fieldbox: cannot serve on the socket " + path + ": " + failure.message();
    return false;
  }
  return true;
}

void Server::Core::join(const std::shared_ptr<Viewer>& viewer) {
  viewers.push_back(viewer);
  // The first viewer in the list is in control; later ones watch until leave() moves them to the
  // front.
  viewer->setRole(viewers.size() == 1 ? Role::control : Role::watching);
  // A copy of the prepared greeting, since the role byte differs from viewer to viewer.
  auto greeting = std::make_shared<Message>(hello);
  (*greeting)[2] = static_cast<std::uint8_t>(viewer->role());
  // Sent before the whole screen is asked for, so that the greeting is first in the viewer's
  // queue.
  viewer->send(greeting, false);
  exchange->viewers = viewers.size();
  tell([](Exchange& shared) { shared.wantWhole = true; });
}

void Server::Core::leave(const Viewer* viewer) {
  const auto found =
      std::find_if(viewers.begin(), viewers.end(), [viewer](const auto& v) { return v.get() == viewer; });
  if (found == viewers.end()) return;
  const bool inControl = found == viewers.begin();
  viewers.erase(found);
  exchange->viewers = viewers.size();
  if (inControl) {
    // Behind everything the page sent before it went: those keys are typed
    // all the same, and then what it held is let go.
    PageEvent left;
    left.kind = PageEvent::Kind::left;
    left.viewer = viewer->id();
    tell([&left](Exchange& shared) { shared.events.push_back(std::move(left)); });
    if (!viewers.empty() && !stopping) {
      viewers.front()->setRole(Role::control);
      viewers.front()->tookControl();
      viewers.front()->send(std::make_shared<const Message>(roleMessage(Role::control)), false);
    }
  }
  if (stopping && viewers.empty()) io->stop();
}

void Server::Core::broadcast(const SharedMessage& message) {
  for (const auto& viewer : viewers) {
    if (viewer->current()) viewer->send(message, true);
  }
}

// Only viewers that wait for a whole screen get it, and the messages are not droppable, because
// later differences rest on them. They count as current right after queueing, since the queue
// keeps the order.
void Server::Core::sendWhole(const std::vector<SharedMessage>& messages) {
  for (const auto& viewer : viewers) {
    if (!viewer->awaitingWhole()) continue;
    for (const SharedMessage& message : messages) viewer->send(message, false);
    viewer->setCurrent();
  }
}

void Server::Core::sendScreenshot(const SharedMessage& message) {
  for (const auto& viewer : viewers) {
    if (viewer->takeScreenshotWish()) viewer->send(message, true);
  }
}

void Server::Core::taken(std::uint64_t viewer, std::uint32_t count) {
  for (const auto& v : viewers) {
    if (v->id() == viewer) v->taken(count);
  }
}

void Server::Core::shutdown() {
  stopping = true;
  beast::error_code ignored;
  if (acceptor) acceptor->close(ignored);
  if (localAcceptor) {
    localAcceptor->close(ignored);
    (void)::unlink(options.unixPath.c_str());
  }
  const auto ended = std::make_shared<const Message>(endedMessage());
  const std::vector<std::shared_ptr<Viewer>> leaving = viewers;
  for (const auto& viewer : leaving) {
    viewer->send(ended, false);
    viewer->close();
  }
  if (viewers.empty()) {
    io->stop();
    return;
  }
  grace.emplace(*io, kCloseGrace);
  grace->async_wait([this](beast::error_code) { io->stop(); });
}

// --- the server, from the program's thread -------------------------------------------------

namespace {

bool listenTcp(Server::Core& core, const ServerOptions& options, std::string& error) {
  beast::error_code failure;
  const net::ip::address address = net::ip::make_address(options.address, failure);
  if (failure) {
    error = "fieldbox: " + options.address + " is no address to serve on";
    return false;
  }
  const tcp::endpoint endpoint(address, options.port);
  core.acceptor.emplace(*core.io);
  core.acceptor->open(endpoint.protocol(), failure);
  if (!failure) core.acceptor->set_option(net::socket_base::reuse_address(true), failure);
  if (!failure) core.acceptor->bind(endpoint, failure);
  if (!failure) core.acceptor->listen(net::socket_base::max_listen_connections, failure);
  if (failure) {
    error = "fieldbox: cannot serve on " + options.address + " port " + std::to_string(options.port) + ": " +
            failure.message();
    return false;
  }
  core.port = core.acceptor->local_endpoint(failure).port();
  return true;
}

}  // namespace

Server::Server() = default;

Server::~Server() { stop(); }

bool Server::start(const ServerOptions& options, Message hello, Exchange& exchange, std::string& error) {
  stop();
  auto core = std::make_shared<Core>();
  core->options = options;
  core->hello = std::move(hello);
  core->exchange = &exchange;
  if (!options.unixPath.empty()) {
    if (!core->listenLocal(options.unixPath, error)) return false;
  } else if (!listenTcp(*core, options, error)) {
    return false;
  }
  std::string token = options.token.empty() ? newToken() : options.token;
  if (token.empty()) {
    error = "fieldbox: the kernel gave no random bytes for the page's secret";
    return false;
  }
  // No name reaches a Unix-domain socket: any Host will do there.
  core->rules =
      gateRules(std::move(token), options.unixPath.empty() ? options.address : "", core->port, options.origins);
  if (core->acceptor) core->accept();
  if (core->localAcceptor) core->acceptLocal();
  try {
    core->thread = std::thread([io = core->io.get()] { io->run(); });
  } catch (const std::system_error& failed) {
    error = std::string("fieldbox: cannot start the server's thread: ") + failed.what();
    return false;
  }
  core_ = std::move(core);
  return true;
}

void Server::stop() {
  if (!core_) return;
  // shutdown() runs on the I/O thread, where the viewers belong. The plain pointer is good because
  // the core is released only after the join, and with the thread gone the destructor has
  // everything to itself.
  net::post(*core_->io, [core = core_.get()] { core->shutdown(); });
  if (core_->thread.joinable()) core_->thread.join();
  core_.reset();
}

std::uint16_t Server::port() const { return core_ ? core_->port : 0; }

const std::string& Server::token() const {
  // Something lasting for the reference to point to while the server is not running.
  static const std::string kNone;
  return core_ ? core_->rules.token : kNone;
}

void Server::broadcast(Message message) {
  if (!core_) return;
  // All viewers share one read-only copy of the bytes, which lives until the last queue lets go of
  // it.
  net::post(*core_->io, [core = core_.get(), shared = std::make_shared<const Message>(std::move(message))] {
    core->broadcast(shared);
  });
}

void Server::sendWhole(std::vector<Message> messages) {
  if (!core_) return;
  std::vector<SharedMessage> shared;
  for (Message& message : messages) {
    // Parts of a frame can be empty, as when encode() or whole() had nothing to put in them; those
    // are not sent.
    if (!message.empty()) shared.push_back(std::make_shared<const Message>(std::move(message)));
  }
  net::post(*core_->io, [core = core_.get(), shared = std::move(shared)] { core->sendWhole(shared); });
}

void Server::taken(std::uint64_t viewer, std::uint32_t count) {
  if (!core_) return;
  net::post(*core_->io, [core = core_.get(), viewer, count] { core->taken(viewer, count); });
}

void Server::sendScreenshot(Message message) {
  if (!core_) return;
  net::post(*core_->io, [core = core_.get(), shared = std::make_shared<const Message>(std::move(message))] {
    core->sendScreenshot(shared);
  });
}

}  // namespace fieldbox::web
