// An instance: the program's process, fieldbox-serve's WebSocket to it,
// and the relay between it and its pages.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <boost/asio/connect.hpp>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "serve/core.hpp"

// Runs one program as a child process and relays between it and its pages over a WebSocket on a
// unix socket. start() spawns the child, then connect() tries until the socket answers and
// connected() does the handshake. From there read(), received() and fromProgram() carry messages
// to the pages. Input goes the other way through held_, then outbox_ and inFlight_, until the
// program's count of taken input lets taken() acknowledge it. The asynchronous handlers hold
// shared_from_this(), so an Instance has to be owned by a shared_ptr before start().
extern char** environ;

namespace serve {
namespace {

using namespace std::chrono_literals;
using fieldbox::web::FromPage;
using fieldbox::web::ToPage;

constexpr auto kConnectRetry = 20ms;
constexpr unsigned kConnectTries = 1000;  // 20 s for the program to start serving

// What the program inherits from fieldbox-serve's environment, less what
// would make it serve another way or record elsewhere.
std::vector<std::string> environmentFor(const std::vector<std::string>& ours) {
  // Each name ends in "=" so that only the whole name matches: "FIELDBOX_WEB=" does not catch
  // FIELDBOX_WEB_SECRET, which needs its own entry.
  constexpr std::array<std::string_view, 6> kDropped = {
      "FIELDBOX_FRONTEND=", "FIELDBOX_WEB=",    "FIELDBOX_WEB_SECRET=",
      "FIELDBOX_USER=",     "FIELDBOX_RECORD=", "FIELDBOX_REPLAY="};
  std::vector<std::string> out;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    if (std::none_of(kDropped.begin(), kDropped.end(), [text](std::string_view d) { return text.starts_with(d); })) {
      out.emplace_back(text);
    }
  }
  // Added after the filter, so a name set here has no inherited twin that the program might read
  // instead.
  out.insert(out.end(), ours.begin(), ours.end());
  return out;
}

// The child between fork and exec, with only the calls that are safe there.
// It leads a session of its own (a hang-up reaches it and its children,
// and nothing typed at fieldbox-serve's terminal does), is hung up when
// fieldbox-serve ends however it ends (so that no instance is left
// waiting for a page that can never come), takes its signals as the system
// gives them and reads an empty standard input.
[[noreturn]] void becomeProgram(const char* path, char* const* argv, char* const* envp, pid_t parent, int report) {
  (void)::setsid();
  (void)::prctl(PR_SET_PDEATHSIG, SIGHUP);
  // The parent may have ended before prctl took effect, and then no signal would ever come. A
  // changed parent pid shows that.
  if (::getppid() != parent) ::_exit(127);
  // Ignored signals stay ignored across exec, so each is put back to its default. The call fails
  // for SIGKILL and SIGSTOP, which does no harm. The signal mask outlives exec too and is emptied
  // next.
  struct sigaction fresh {};
  fresh.sa_handler = SIG_DFL;
  for (int signal = 1; signal < NSIG; ++signal) (void)::sigaction(signal, &fresh, nullptr);
  sigset_t none;
  (void)::sigemptyset(&none);
  (void)::sigprocmask(SIG_SETMASK, &none, nullptr);
  // The copy dup2 makes on descriptor 0 does not inherit O_CLOEXEC, so it survives the exec while
  // the descriptor opened here closes.
  const int input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (input >= 0 && input != 0) (void)::dup2(input, 0);
  (void)::execve(path, argv, envp);
  // execve returns only when it failed. errno is saved at once and sent to spawn(), which is
  // waiting on the pipe.
  const int failed = errno;
  (void)!::write(report, &failed, sizeof failed);
  ::_exit(127);
}

// The null-terminated array execve wants. It points into the given strings, so they must outlive
// it and stay unchanged.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  out.reserve(strings.size() + 1);
  for (std::string& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace

// The time in UTC. The formatted text must fit in 31 characters and its terminator.
std::string utcText(std::chrono::system_clock::time_point when, const char* format) {
  const std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm parts{};
  (void)::gmtime_r(&t, &parts);
  std::array<char, 32> text{};
  (void)std::strftime(text.data(), text.size(), format, &parts);
  return text.data();
}

// lastShown_ starts at the present, so an instance no page has joined yet counts its idle time
// from its creation.
Instance::Instance(Server& server, std::uint64_t id, Person owner)
    : server_(server),
      id_(id),
      owner_(std::move(owner)),
      started_(std::chrono::system_clock::now()),
      lastShown_(Clock::now()),
      retry_(server.io) {}

// The path is empty if start() got no token; otherwise the socket's file is removed here.
Instance::~Instance() {
  if (!socketPath_.empty()) (void)::unlink(socketPath_.c_str());
}

// The token and the socket path must exist before spawn(), which hands both to the program in its
// environment. On false, error holds the reason and no child is left running.
bool Instance::start(std::string& error) {
  token_ = fieldbox::web::newToken();
  if (token_.empty()) {
    error = "the kernel gave no random bytes";
    return false;
  }
  socketPath_ = server_.runDir + "/" + std::to_string(id_) + ".sock";
  if (!spawn(error)) return false;
  connect();
  return true;
}

bool Instance::spawn(std::string& error) {
  std::vector<std::string> ours = {"FIELDBOX_FRONTEND=web:unix:" + socketPath_, "FIELDBOX_WEB_SECRET=" + token_,
                                   "FIELDBOX_USER=" + owner_.name};
  if (!server_.options.record.empty()) {
    // For owner ana and id 7 the file is DIR/ana-STAMP-7.txt, STAMP being the start time in UTC.
    // The id keeps apart two instances started in the same second.
    ours.push_back("FIELDBOX_RECORD=" + server_.options.record + "/" + owner_.name + "-" +
                   utcText(started_, "%Y%m%dT%H%M%SZ") + "-" + std::to_string(id_) + ".txt");
  }
  // All strings and pointer arrays are built before the fork, since the child must not allocate
  // memory.
  std::vector<std::string> environment = environmentFor(ours);
  std::vector<std::string> arguments = server_.options.program;
  std::vector<char*> envp = pointers(environment);
  std::vector<char*> argv = pointers(arguments);
  const pid_t parent = ::getpid();
  std::array<int, 2> report{};
  // With O_CLOEXEC a successful exec closes the child's end, and the read below gets 0 bytes. The
  // parent has to close its own copy of the write end first, or that read would never see the end.
  if (::pipe2(report.data(), O_CLOEXEC) != 0) {
    error = std::string("cannot start the program: ") + std::strerror(errno);
    return false;
  }
  pid_ = ::fork();
  if (pid_ == 0) becomeProgram(server_.programPath.c_str(), argv.data(), envp.data(), parent, report[1]);
  // Saved before the close calls, which may change errno.
  const int forkError = errno;
  (void)::close(report[1]);
  // The child's word: nothing once its exec went through, else its errno.
  int failed = 0;
  const ssize_t got = pid_ > 0 ? ::read(report[0], &failed, sizeof failed) : -1;
  (void)::close(report[0]);
  if (pid_ < 0 || got > 0) {
    // The child could not exec and is exiting: it is reaped here so that no zombie stays.
    if (pid_ > 0) (void)::waitpid(pid_, nullptr, 0);
    // hangUp() does nothing for a pid that is not positive, so a failed start can never signal a
    // stranger.
    pid_ = -1;
    error = "cannot start " + arguments[0] + ": " + std::strerror(got > 0 ? failed : forkError);
    return false;
  }
  return true;
}

// The program listens once its front end is attached: until then the
// socket is tried again every kConnectRetry.
void Instance::connect() {
  if (exited_ || ended_) return;
  // Each try gets a new stream, which replaces the one whose connect failed.
  up_.emplace(server_.io);
  beast::get_lowest_layer(*up_).async_connect(local::endpoint(socketPath_),
                                              [self = shared_from_this()](beast::error_code error) {
                                                if (!error) {
                                                  self->connected(error);
                                                  return;
                                                }
                                                // After the last try the program is hung up rather
                                                // than left running with nobody able to reach it.
                                                if (++self->tries_ >= kConnectTries || self->exited_) {
                                                  self->hangUp();
                                                  return;
                                                }
                                                self->retry_.expires_after(kConnectRetry);
                                                self->retry_.async_wait([self](beast::error_code failed) {
                                                  // exited() cancels the timer, which arrives here as
                                                  // an error and ends the retries.
                                                  if (!failed) self->connect();
                                                });
                                              });
}

void Instance::connected(beast::error_code error) {
  (void)error;
  up_->set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
  up_->set_option(websocket::stream_base::decorator(
      [](websocket::request_type& request) { request.set(http::field::origin, "http://localhost"); }));
  up_->binary(true);
  // The path carries the token the program was given in FIELDBOX_WEB_SECRET. A failed handshake is
  // not tried again: the program is hung up.
  up_->async_handshake("localhost", "/" + token_ + "/socket", [self = shared_from_this()](beast::error_code failed) {
    if (failed) {
      self->hangUp();
      return;
    }
    self->upOpen_ = true;
    // Input that came while the connection was being made has waited in held_ and goes out now.
    self->sendInput();
    self->read();
  });
}

void Instance::read() {
  up_->async_read(buffer_,
                  [self = shared_from_this()](beast::error_code error, std::size_t) { self->received(error); });
}

// Any read error ends the relay, and the pages are told unless they already were. Otherwise the
// next read starts only once this message is dealt with, so one read at a time is under way.
void Instance::received(beast::error_code error) {
  if (error) {
    upOpen_ = false;
    if (!ended_) {
      ended_ = true;
      endPages();
    }
    return;
  }
  const auto data = buffer_.cdata();
  const auto* bytes = static_cast<const std::uint8_t*>(data.data());
  // Copied out of buffer_, which is reused by the next read, while pages may keep the message
  // queued for longer. They all share this one copy.
  auto message = std::make_shared<const Message>(bytes, bytes + data.size());
  buffer_.consume(buffer_.size());
  fromProgram(message);
  read();
}

void Instance::fromProgram(const SharedMessage& message) {
  if (message->empty()) return;
  // The shadow comes first, so that a page sent the whole screen below gets this message's effect
  // as well.
  shadow_.apply(*message);
  switch (static_cast<ToPage>(message->front())) {
    case ToPage::geometry:
    case ToPage::cells:
    case ToPage::pointer:
    case ToPage::sound:
      for (const auto& page : pages_) page->send(message, true);
      break;
    case ToPage::screenshot:
      for (const auto& page : pages_) {
        if (page->takeScreenshotWish()) page->send(message, false);
      }
      break;
    case ToPage::taken:
      // A type byte and a 32-bit count, low byte first: 44, 1, 0, 0 after the type is 44 + 256 =
      // 300. Another size is ignored.
      if (message->size() == 5) {
        const auto byte = [&](std::size_t at) { return static_cast<std::uint32_t>((*message)[at]); };
        taken(byte(1) | byte(2) << 8 | byte(3) << 16 | byte(4) << 24);
      }
      break;
    case ToPage::ended:
      ended_ = true;
      endPages();
      break;
    default: break;  // the hello is in the shadow; the role is always control
  }
  // Pages that joined before the screen was there are shown it now.
  for (const auto& page : pages_) {
    // Such a page refused the droppable message above, so it does not get the same change twice.
    if (!page->current()) page->sendWhole();
  }
}

// count is a running total, not a step: with 3 to 7 in flight, a count of 5 finishes 3, 4 and 5.
// Pages that have gone are skipped, and the epoch lets a page ignore input from an earlier spell
// of control. The room gained is filled at once.
void Instance::taken(std::uint32_t count) {
  upTaken_ = count;
  while (!inFlight_.empty() && inFlight_.front().upSequence <= count) {
    const Input done = std::move(inFlight_.front());
    inFlight_.pop_front();
    if (const auto page = done.page.lock()) page->acknowledge(done.epoch, done.sequence);
  }
  sendInput();
}

void Instance::input(PageSocket& page, Message bytes) {
  // Epoch and sequence are recorded now, because the page may lose control before the program
  // takes this.
  held_.push_back(
      Input{std::make_shared<const Message>(std::move(bytes)), page.weak_from_this(), page.epoch(), page.sequence()});
  sendInput();
}

// On to the program as far as its window allows.
void Instance::sendInput() {
  while (upOpen_ && !held_.empty() && upSent_ - upTaken_ < fieldbox::web::kInputWindow) {
    Input next = std::move(held_.front());
    held_.pop_front();
    // Counted from 1, so that the program's count of n covers exactly the inputs numbered up to n.
    next.upSequence = ++upSent_;
    sendUp(next.bytes);
    inFlight_.push_back(std::move(next));
  }
}

void Instance::sendUp(const SharedMessage& message) {
  if (!upOpen_) return;
  outbox_.push_back(message);
  // Beast allows one write at a time on a stream; writeUp() goes on with the rest by itself.
  if (!writing_) writeUp();
}

// The front message stays in outbox_ until its write ends, since the buffer only points at its
// bytes.
void Instance::writeUp() {
  writing_ = true;
  up_->async_write(net::buffer(*outbox_.front()), [self = shared_from_this()](beast::error_code error, std::size_t) {
    self->writing_ = false;
    self->outbox_.pop_front();
    if (error) {
      self->outbox_.clear();
      return;  // the read fails too
    }
    if (!self->outbox_.empty()) self->writeUp();
  });
}

// Goes past held_ and the input window and is not counted in upSent_. Before the handshake it is
// simply dropped.
void Instance::screenshot() {
  sendUp(std::make_shared<const Message>(Message{static_cast<std::uint8_t>(FromPage::screenshot)}));
}

Clock::time_point Instance::lastShown() const { return pages_.empty() ? lastShown_ : Clock::now(); }

std::size_t Instance::watchers() const {
  return static_cast<std::size_t>(
      std::count_if(pages_.begin(), pages_.end(), [](const auto& page) { return page->role() == Role::watching; }));
}

void Instance::join(const std::shared_ptr<PageSocket>& page, Join join) {
  pages_.push_back(page);
  page->mayControl(join != Join::watch);
  if (join == Join::take || (join == Join::control && !control_)) {
    if (control_) {
      // The old page is told of its new role, and what it held is released behind its own input
      // but ahead of anything the new page sends.
      control_->setRole(Role::watching, true);
      letGo(*control_);
    }
    control_ = page;
    page->setRole(Role::control, false);
  } else {
    page->setRole(Role::watching, false);
  }
  // Must follow setRole(), since the snapshot is made for the page's role.
  page->sendWhole();
}

void Instance::leave(PageSocket& page) {
  const auto found = std::find_if(pages_.begin(), pages_.end(), [&page](const auto& p) { return p.get() == &page; });
  if (found == pages_.end()) return;
  // Keeps the page alive after the erase, which may drop the last other reference.
  const std::shared_ptr<PageSocket> keep = *found;
  pages_.erase(found);
  if (control_ == keep) {
    // Releases are queued before promote(), so they reach the program ahead of the next page's
    // input.
    letGo(page);
    control_.reset();
    promote();
  }
  if (pages_.empty()) lastShown_ = Clock::now();
}

// What the page held is let go behind everything it sent: its modifiers
// (the lock states as it last told them) and its mouse buttons.
void Instance::letGo(const PageSocket& page) {
  // No page is attached, so nobody is sent an acknowledgement, yet these still take room in the
  // window.
  const auto made = [this](Message bytes) {
    held_.push_back(Input{std::make_shared<const Message>(std::move(bytes)), {}, 0, 0});
  };
  if (page.toldLocks()) made({static_cast<std::uint8_t>(FromPage::locks), page.locks(), 0});
  // One bit for each button: buttons() of 5 releases buttons 0 and 2.
  for (std::uint8_t button = 0; button < 3; ++button) {
    if ((page.buttons() & (1U << button)) == 0) continue;
    // Kind 2 is a release. Coordinates go low byte first: x of 300 becomes 44, 1.
    made({static_cast<std::uint8_t>(FromPage::mouse), 2, button, static_cast<std::uint8_t>(page.x() & 0xFF),
          static_cast<std::uint8_t>(page.x() >> 8), static_cast<std::uint8_t>(page.y() & 0xFF),
          static_cast<std::uint8_t>(page.y() >> 8)});
  }
  sendInput();
}

// The owner's page that has watched longest takes over.
void Instance::promote() {
  // join() appends, so the first match is the oldest. With none, control_ stays empty until a page
  // joins that may take it.
  for (const auto& page : pages_) {
    if (!page->mayControl()) continue;
    control_ = page;
    page->setRole(Role::control, true);
    return;
  }
}

void Instance::endPages() {
  const auto ended = std::make_shared<const Message>(fieldbox::web::endedMessage());
  for (const auto& page : pages_) {
    // Sent before close(), after which a page accepts nothing more, and not droppable, so a full
    // queue cannot lose it.
    page->send(ended, false);
    page->close();
  }
}

void Instance::hangUp() {
  // Once the child has been reaped, its pid may belong to another process.
  if (pid_ <= 0 || exited_) return;
  // The whole session the program leads, as a terminal's hang-up does.
  if (::kill(-pid_, SIGHUP) != 0) (void)::kill(pid_, SIGHUP);
}

void Instance::exited() {
  // Set before the socket is closed, so that a connect still under way ends without another try.
  exited_ = true;
  retry_.cancel();
  if (!ended_) {
    ended_ = true;
    endPages();
  }
  upOpen_ = false;
  if (up_) {
    beast::error_code ignored;
    // Ends the pending read. Its handler finds ended_ set and does not tell the pages again.
    beast::get_lowest_layer(*up_).close(ignored);
  }
  server_.instanceEnded(*this);
}

}  // namespace serve
