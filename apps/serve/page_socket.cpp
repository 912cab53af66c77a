// A page's WebSocket: what fieldbox-serve sends it, and what it sends.
#include <algorithm>

#include "serve/core.hpp"

namespace serve {
namespace {

using namespace std::chrono_literals;
using fieldbox::web::PageEvent;

constexpr auto kHandshakeTime = 30s;
constexpr auto kIdleTime = 60s;  // a page that answers no ping this long is gone
constexpr unsigned kDropsBeforeClose = 2000;
constexpr auto kScreenshotInterval = 1s;

bool isInput(PageEvent::Kind kind) {
  return kind == PageEvent::Kind::key || kind == PageEvent::Kind::locks || kind == PageEvent::Kind::mouse ||
         kind == PageEvent::Kind::paste;
}

}  // namespace

PageSocket::PageSocket(tcp::socket socket, Server& server, std::uint64_t id)
    : socket_(std::move(socket)), server_(server), id_(id) {}

void PageSocket::accept(Request request, std::shared_ptr<Instance> instance, Join join) {
  instance_ = std::move(instance);
  beast::get_lowest_layer(socket_).expires_never();
  // Each key's echo is a small write: sent at once, not held back for the
  // acknowledgement of the one before (Nagle's rule would cost a delayed
  // ACK, 40 ms, now and then).
  beast::error_code ignored;
  beast::get_lowest_layer(socket_).socket().set_option(tcp::no_delay(true), ignored);
  socket_.set_option(websocket::stream_base::timeout{kHandshakeTime, kIdleTime, true});
  socket_.set_option(websocket::stream_base::decorator(
      [](websocket::response_type& response) { response.set(http::field::server, "fieldbox-serve"); }));
  socket_.read_message_max(fieldbox::web::kMaxPageMessage);
  socket_.binary(true);
  socket_.auto_fragment(false);
  request_ = std::move(request);
  socket_.async_accept(request_,
                       [self = shared_from_this(), join](beast::error_code error) { self->accepted(error, join); });
}

void PageSocket::accepted(beast::error_code error, Join join) {
  if (error) return;
  if (server_.stopping || instance_->ended()) {
    send(std::make_shared<const Message>(fieldbox::web::endedMessage()), false);
    close();
    return;
  }
  instance_->join(shared_from_this(), join);
  read();
}

void PageSocket::read() {
  if (reading_ || gone_) return;
  reading_ = true;
  socket_.async_read(buffer_, [self = shared_from_this()](beast::error_code error, std::size_t) {
    self->reading_ = false;
    self->received(error);
  });
}

void PageSocket::received(beast::error_code error) {
  if (error) {
    left();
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
  if (drops_ > kDropsBeforeClose) close();
  // A page in control that keeps more input on its way than the program
  // takes is read no further until the program has taken some: the socket
  // holds the rest, and nothing is lost.
  if (role_ == Role::control && sequence_ - acked_ >= fieldbox::web::kInputWindow) {
    paused_ = true;
    return;
  }
  read();
}

void PageSocket::handle(std::span<const std::uint8_t> bytes) {
  const std::optional<PageEvent> event = fieldbox::web::parsePageMessage(bytes);
  if (!event) {
    ++drops_;
    return;
  }
  if (event->kind == PageEvent::Kind::screenshot) {
    const auto now = Clock::now();
    if (now - lastScreenshot_ < kScreenshotInterval) return;
    lastScreenshot_ = now;
    wantsScreenshot_ = true;
    instance_->screenshot();
    return;
  }
  if (!isInput(event->kind) || role_ != Role::control) return;
  note(*event);
  ++sequence_;
  instance_->input(*this, Message(bytes.begin(), bytes.end()));
}

// What the page holds down, so that it is let go when the page goes.
void PageSocket::note(const PageEvent& event) {
  if (event.kind == PageEvent::Kind::key || event.kind == PageEvent::Kind::locks) {
    locks_ = event.locks;
    toldLocks_ = true;
  }
  if (event.kind != PageEvent::Kind::mouse) return;
  x_ = event.x;
  y_ = event.y;
  const auto bit = static_cast<std::uint8_t>(1U << event.button);
  if (event.mouseKind == 1) buttons_ = static_cast<std::uint8_t>(buttons_ | bit);
  if (event.mouseKind == 2) buttons_ = static_cast<std::uint8_t>(buttons_ & ~bit);
}

void PageSocket::acknowledge(std::uint32_t epoch, std::uint32_t sequence) {
  if (epoch != epoch_ || role_ != Role::control || sequence <= acked_) return;
  acked_ = sequence;
  send(std::make_shared<const Message>(fieldbox::web::takenMessage(sequence)), false);
  if (paused_ && sequence_ - acked_ < fieldbox::web::kInputWindow) {
    paused_ = false;
    read();
  }
}

void PageSocket::setRole(Role role, bool tell) {
  // Each control the page takes counts its input afresh, as the page does.
  role_ = role;
  ++epoch_;
  sequence_ = 0;
  acked_ = 0;
  if (tell) send(std::make_shared<const Message>(fieldbox::web::roleMessage(role)), false);
  if (paused_) {
    paused_ = false;
    read();
  }
}

void PageSocket::sendWhole() {
  std::vector<Message> whole = instance_->shadowWhole(role_);
  if (whole.empty()) return;  // the program has yet to say hello
  for (Message& message : whole) send(std::make_shared<const Message>(std::move(message)), false);
  current_ = true;
}

void PageSocket::send(const SharedMessage& message, bool droppable) {
  if (closing_ || gone_) return;
  if (droppable && (!current_ || stale_)) return;
  if (droppable && queuedBytes_ > kMaxQueuedBytes) {
    stale_ = true;
    return;
  }
  queue_.push_back(message);
  queuedBytes_ += message->size();
  if (!writing_) write();
}

void PageSocket::close() {
  if (closing_ || gone_) return;
  closing_ = true;
  if (!writing_) {
    socket_.async_close(websocket::close_code::normal, [self = shared_from_this()](beast::error_code) {});
  }
}

void PageSocket::write() {
  writing_ = true;
  socket_.async_write(net::buffer(*queue_.front()),
                      [self = shared_from_this()](beast::error_code error, std::size_t) { self->written(error); });
}

void PageSocket::written(beast::error_code error) {
  writing_ = false;
  queuedBytes_ -= queue_.front()->size();
  queue_.pop_front();
  if (error || gone_) {
    queue_.clear();
    queuedBytes_ = 0;
    closing_ = true;
    return;  // the read fails too, and the page leaves from there
  }
  if (!queue_.empty()) {
    write();
  } else if (closing_) {
    socket_.async_close(websocket::close_code::normal, [self = shared_from_this()](beast::error_code) {});
  } else if (stale_) {
    stale_ = false;
    sendWhole();
  }
}

void PageSocket::left() {
  if (gone_) return;
  gone_ = true;
  // A write under way still owns the front of the queue: it is cleared
  // when that write ends.
  if (!writing_) {
    queue_.clear();
    queuedBytes_ = 0;
  }
  instance_->leave(*this);
}

}  // namespace serve
