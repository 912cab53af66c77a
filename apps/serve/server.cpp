// fieldbox-serve's core: the listener, the people signed in, the
// instances, the signals.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <boost/asio/post.hpp>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "serve/core.hpp"
#include "serve/forms.hpp"
#include "serve/users.hpp"

namespace serve {
namespace {

using namespace std::chrono_literals;

// Runs the listener, the sessions and the instances as handlers on one io_context. start() checks
// the options, makes the socket folder and binds before it sets off accept(), sweep() and reap(),
// each of which arms itself again after its handler has run. Passwords are checked on a separate
// one-thread pool, which posts its result back to io, so the pool itself never touches the shared
// maps. stop() hangs up the instances; as they end, instanceEnded() leads to finishWhenDone(),
// which stops io once none is left.
constexpr auto kSweepInterval = 15s;
constexpr auto kSessionIdle = std::chrono::hours(12);  // a session unused this long ends
constexpr auto kStopGrace = 10s;                       // for the instances to end after the hang-up
constexpr std::size_t kMaxSessions = 100000;

void tell(const std::string& text) { (void)std::fprintf(stderr, "fieldbox-serve: %s\n", text.c_str()); }

// An IPv6 address gets brackets, so that its colons are not taken for the port's: "::1" and 8080
// give "[::1]:8080". hostAllowed compares the result with the Host header, which is spelled the
// same way.
std::string hostPort(const std::string& address, std::uint16_t port) {
  const bool six = address.find(':') != std::string::npos;
  return (six ? "[" + address + "]" : address) + ":" + std::to_string(port);
}

// A missing header and an empty one both give an empty view. The view points into the request and
// must not outlive it.
std::string_view headerOf(const Request& request, std::string_view name) {
  const auto found = request.find(name);
  return found == request.end() ? std::string_view{} : std::string_view(found->value().data(), found->value().size());
}

// A program's path: as given when it names a folder, else the first
// executable file of that name on PATH; empty for none.
std::string findProgram(const std::string& name) {
  if (name.find('/') != std::string::npos) return ::access(name.c_str(), X_OK) == 0 ? name : std::string();
  const char* path = std::getenv("PATH");
  std::string_view folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    const std::size_t colon = folders.find(':');
    // An empty entry in PATH means the current folder: "/usr/bin::/bin" tries "./name" second. For
    // the last entry colon is npos, and substr then takes all that is left.
    const std::string folder(folders.substr(0, colon));
    std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
    struct stat info {};
    // The check for a regular file matters because a folder that may be entered passes access()
    // with X_OK as well.
    if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    if (colon == std::string_view::npos) return {};
    folders.remove_prefix(colon + 1);
  }
}

}  // namespace

Server::Server(net::io_context& context, Options given)
    : io(context),
      options(std::move(given)),
      signals_(context, SIGTERM, SIGINT),
      children_(context, SIGCHLD),
      sweeper_(context),
      deadline_(context) {
  if (options.name.empty()) {
    // One byte less than the array is offered, so the last stays zero and ends the name even where
    // gethostname cuts it short without a terminator.
    std::array<char, 256> host{};
    options.name = ::gethostname(host.data(), host.size() - 1) == 0 && host[0] != '\0' ? host.data() : "fieldbox";
  }
}

// The pool is joined first, because its tasks use this object's options and post to io. The
// instances go next, while the folder of their sockets and the other members still exist. hashing_
// is null if start() failed early. A folder given with --run-dir is left in place, as ownRunDir_
// is set only for one made here.
Server::~Server() {
  if (hashing_) hashing_->join();
  instances.clear();
  if (ownRunDir_) {
    std::error_code ignored;
    std::filesystem::remove_all(runDir, ignored);
  }
}

bool Server::makeRunDir(std::string& error) {
  // A socket's path is at most 107 bytes; the instances' names take 24.
  constexpr std::size_t kLongestRunDir = 80;
  // 107 bytes less 24 leaves 83, so a folder of 80 has three to spare.
  if (options.runDir.size() > kLongestRunDir) {
    error = "--run-dir: a path of at most 80 bytes, for the sockets' paths in it";
    return false;
  }
  if (!options.runDir.empty()) {
    // A folder given must be this user's alone: the sockets in it are
    // each a program anyone reaching them could type into.
    if (::mkdir(options.runDir.c_str(), 0700) != 0 && errno != EEXIST) {
      error = "cannot make " + options.runDir + ": " + std::strerror(errno);
      return false;
    }
    struct stat info {};
    // lstat does not follow a symbolic link, so a link to a folder is refused as no folder. The
    // mask 077 picks out the rights of group and others: mode 0750 leaves 050 and is refused, 0700
    // leaves 0. This check is also why EEXIST is accepted above.
    if (::lstat(options.runDir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() ||
        (info.st_mode & 077) != 0) {
      error = options.runDir + " is not a folder of this user's that only it may enter (mode 0700)";
      return false;
    }
    runDir = options.runDir;
    return true;
  }
  const char* base = std::getenv("RUNTIME_DIRECTORY");  // systemd's RuntimeDirectory=
  std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/fieldbox-serve-XXXXXX";
  // mkdtemp replaces the six X in the string itself and makes the folder with mode 0700.
  if (::mkdtemp(pattern.data()) == nullptr) {
    error = "cannot make a folder for the instances' sockets: " + std::string(std::strerror(errno));
    return false;
  }
  runDir = pattern;
  // Set before the length is checked, so that the destructor removes the folder even when this
  // path turns out too long.
  ownRunDir_ = true;
  if (runDir.size() > kLongestRunDir) {
    error = runDir + " is too long a path for the sockets in it: give --run-dir";
    return false;
  }
  return true;
}

// On false, error holds the reason and none of the loops has been started. options.program must
// not be empty, since its front() is read unchecked.
bool Server::start(std::string& error) {
  if (!options.record.empty()) {
    if (::mkdir(options.record.c_str(), 0700) != 0 && errno != EEXIST) {
      error = "cannot make " + options.record + ": " + std::strerror(errno);
      return false;
    }
    // The recordings hold every key typed: the folder is the server's alone.
    (void)::chmod(options.record.c_str(), 0700);
  }
  if (!options.users.empty()) {
    // The list read here is thrown away: this only makes a bad file stop the start. signIn() reads
    // the file anew for each check, so later edits count without a restart.
    std::vector<User> users;
    if (!readUsers(options.users, users, error)) return false;
  }
  programPath = findProgram(options.program.front());
  if (programPath.empty()) {
    error = options.program.front() + " is no program that can be run (not found, or not executable)";
    return false;
  }
  if (!makeRunDir(error)) return false;
  beast::error_code failure;
  const net::ip::address address = net::ip::make_address(options.address, failure);
  if (failure) {
    error = options.address + " is no address to listen on";
    return false;
  }
  const tcp::endpoint endpoint(address, options.port);
  acceptor_.emplace(io);
  acceptor_->open(endpoint.protocol(), failure);
  // Each step runs only if those before it succeeded, so failure keeps the first error for the
  // message below. The address must be made reusable before bind to have an effect on it.
  if (!failure) acceptor_->set_option(net::socket_base::reuse_address(true), failure);
  if (!failure) acceptor_->bind(endpoint, failure);
  if (!failure) acceptor_->listen(net::socket_base::max_listen_connections, failure);
  if (failure) {
    error = "cannot listen on " + hostPort(options.address, options.port) + ": " + failure.message();
    return false;
  }
  // With port 0 the system picks a free port; reading it back gives the log line and hostAllowed
  // the real number.
  options.port = acceptor_->local_endpoint(failure).port();
  // With a single thread the password checks run one after another, however many sign-ins arrive
  // together.
  hashing_ = std::make_unique<net::thread_pool>(1);
  tell("serving " + options.program.front() + " at http://" + hostPort(options.address, options.port) + "/");
  accept();
  sweep();
  reap();
  // Armed once only: a second signal during the grace period is still caught by the set but does
  // not run stop() again.
  signals_.async_wait([this](beast::error_code failed, int signal) {
    if (!failed) stop(signal);
  });
  return true;
}

void Server::accept() {
  acceptor_->async_accept(io, [this](beast::error_code error, tcp::socket socket) {
    // Looked at before the error, because closing the acceptor in stop() ends this wait with one,
    // and arming it again would then fail over and over. Any other error drops that connection
    // alone and the loop goes on.
    if (stopping) return;
    if (!error) serveConnection(std::move(socket), *this);
    accept();
  });
}

// --- who --------------------------------------------------------------------------------

bool Server::isLoopback(const net::ip::address& address) {
  // A listener that takes both families may show an IPv4 peer as ::ffff:127.0.0.1. The IPv6 test
  // knows only ::1, so the address is unwrapped before it is tested.
  if (address.is_v6() && address.to_v6().is_v4_mapped()) {
    return net::ip::make_address_v4(net::ip::v4_mapped, address.to_v6()).is_loopback();
  }
  return address.is_loopback();
}

// The proxies must already be known to parse: make_address without an error code throws on a bad
// one.
bool Server::isProxy(const net::ip::address& address) const {
  if (isLoopback(address)) return true;
  return std::any_of(options.proxies.begin(), options.proxies.end(),
                     [&address](const std::string& proxy) { return net::ip::make_address(proxy) == address; });
}

// X-Real-IP counts only when the peer is a proxy, as any other client could claim an address of
// its choice. A value that does not parse falls back to the peer's own address.
std::string Server::addressOf(const Request& request, const tcp::endpoint& peer) const {
  const std::string_view forwarded = headerOf(request, "X-Real-IP");
  if (isProxy(peer.address()) && !forwarded.empty()) {
    beast::error_code failed;
    const net::ip::address named = net::ip::make_address(forwarded, failed);
    if (!failed) return named.to_string();
  }
  return peer.address().to_string();
}

std::optional<Person> Server::personOf(const Request& request, const tcp::endpoint& peer, std::string* sessionId) {
  if (!options.trustHeader.empty()) {
    // Only a proxy on this machine may name the person: anyone else could
    // send the header too.
    const std::string_view name = headerOf(request, options.trustHeader);
    // With a trusted header set, cookies are not looked at: a request without a valid name has no
    // person, even if it carries a session.
    if (!isLoopback(peer.address()) || !isUserName(name)) return std::nullopt;
    const bool admin = std::find(options.admins.begin(), options.admins.end(), name) != options.admins.end();
    return Person{std::string(name), admin};
  }
  const std::optional<std::string_view> cookie = cookieValue(headerOf(request, "Cookie"), kSessionCookie);
  if (!cookie || cookie->empty()) return std::nullopt;
  const auto found = sessions_.find(std::string(*cookie));
  if (found == sessions_.end()) return std::nullopt;
  // Each use moves the start of the idle time, so kSessionIdle counts from the last request and
  // not from the sign-in.
  found->second.lastSeen = Clock::now();
  if (sessionId != nullptr) *sessionId = found->first;
  return found->second.person;
}

bool Server::hostAllowed(const Request& request) const {
  const std::string_view host = headerOf(request, "Host");
  if (host.empty()) return false;
  // Listening on every address, any name may lead here; but a header that
  // names the person is believed from the loopback, and a page in a
  // browser on this machine whose own name was rebound to it could send
  // one: then only the names given count.
  if ((options.address == "0.0.0.0" || options.address == "::") && options.trustHeader.empty()) return true;
  std::vector<std::string> names = {hostPort(options.address, options.port)};
  if (isLoopback(net::ip::make_address(options.address))) {
    for (const char* name : {"127.0.0.1", "localhost", "::1"}) names.push_back(hostPort(name, options.port));
  }
  // Cutting after "://" leaves the host and port as a Host header has them, so each origin must be
  // given with its scheme.
  for (const std::string& origin : options.origins) names.push_back(origin.substr(origin.find("://") + 3));
  return std::find(names.begin(), names.end(), host) != names.end();
}

bool Server::originAllowed(const Request& request) const {
  const std::string_view origin = headerOf(request, "Origin");
  // Browsers send no Origin with an ordinary page load, so its absence cannot be a refusal.
  if (origin.empty()) return true;
  const std::string_view host = headerOf(request, "Host");
  // Both schemes pass, since TLS may end at a proxy in front and the page's scheme is then not the
  // one seen here.
  if (origin == "http://" + std::string(host) || origin == "https://" + std::string(host)) return true;
  return std::find(options.origins.begin(), options.origins.end(), origin) != options.origins.end();
}

bool Server::overTls(const Request& request, const tcp::endpoint& peer) const {
  return isProxy(peer.address()) && headerOf(request, "X-Forwarded-Proto") == "https";
}

// --- sessions ------------------------------------------------------------------------------

std::string Server::newSession(const Person& person) {
  if (sessions_.size() >= kMaxSessions) {
    // The one unused longest goes.
    const auto oldest = std::min_element(sessions_.begin(), sessions_.end(), [](const auto& a, const auto& b) {
      return a.second.lastSeen < b.second.lastSeen;
    });
    sessions_.erase(oldest);
  }
  // No random bytes, no session: an empty one would let in anyone who
  // sends an empty cookie.
  std::string id = fieldbox::web::newToken();
  if (!id.empty()) sessions_[id] = Session{person, Clock::now()};
  // Empty when no session was made, which the caller has to check before it sets a cookie.
  return id;
}

void Server::endSession(const std::string& id) { sessions_.erase(id); }

// Calls done exactly once: before returning if the attempt is refused here, otherwise later from a
// handler on io. The caller must be ready for both.
void Server::signIn(const std::string& user, const std::string& password, const std::string& address,
                    std::function<void(std::optional<Person>, http::status, std::string)> done) {
  const auto now = Clock::now();
  // The name and the address are slowed separately and the longer wait holds, so neither changing
  // names nor changing addresses gets round the other.
  const auto wait = std::max(names_.wait("name:" + user, now), addresses_.wait(address, now));
  if (wait > Clock::duration::zero() || stopping || checking_.contains(user)) {
    // The cast drops fractions, so one is added: 2.4 s is told as 3. If only a running check for
    // the same name stands in the way, the wait is zero and the text says 1 s.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(wait).count() + 1;
    done(std::nullopt, http::status::too_many_requests,
         stopping ? "The server is stopping."
                  : "Too many failed sign-ins: try again in " + std::to_string(seconds) + " s.");
    return;
  }
  // Until this check is done, the next for the name waits: guesses made
  // side by side are slowed as much as guesses made in turn.
  checking_.insert(user);
  net::post(*hashing_, [this, user, password, address, done = std::move(done)]() mutable {
    std::vector<User> users;
    std::string error;
    std::optional<Person> person;
    const bool read = readUsers(options.users, users, error);
    const auto found = std::find_if(users.begin(), users.end(), [&user](const User& u) { return u.name == user; });
    if (found != users.end() ? passwordMatches(password, found->hash) : anyPasswordMatches(password)) {
      person = Person{found->name, found->admin};
    }
    // Back to io before checking_, names_ and addresses_ are changed, as handlers there use them
    // without a lock.
    net::post(io, [this, user, address, person, read, error, done = std::move(done)] {
      if (!read) tell(error);
      // Done on success and failure alike: a name left in the set would be refused until the
      // server restarts.
      checking_.erase(user);
      if (person) {
        names_.succeeded("name:" + user);
        addresses_.succeeded(address);
        done(person, http::status::ok, {});
        return;
      }
      names_.failed("name:" + user, Clock::now());
      addresses_.failed(address, Clock::now());
      tell("a failed sign-in as " + user + " from " + address);
      done(std::nullopt, http::status::unauthorized, "Wrong name or password.");
    });
  });
}

// --- instances -----------------------------------------------------------------------------

std::shared_ptr<Instance> Server::instanceFor(const Person& person, bool another, std::string& why) {
  std::vector<std::shared_ptr<Instance>> own = instancesOf(person.name);
  // Comes before the refusals below, because joining an instance that already runs takes no new
  // place, even when the server is full.
  if (!own.empty() && !another) return own.back();
  if (stopping) {
    why = "The server is stopping.";
    return nullptr;
  }
  if (own.size() >= options.perPerson) {
    why = "You have " + std::to_string(own.size()) + " of the " + std::to_string(options.perPerson) +
          " instances a person may have.";
    return nullptr;
  }
  if (instances.size() >= options.maxInstances) {
    why = "The server is full: " + std::to_string(instances.size()) +
          " instances run, the most it takes. Try again later.";
    return nullptr;
  }
  // The number is spent even if the start fails, so an id is not given to a second instance.
  auto instance = std::make_shared<Instance>(*this, ++instancesMade_, person);
  std::string error;
  if (!instance->start(error)) {
    tell(error);
    why = "The program could not be started.";
    return nullptr;
  }
  // Entered only once it has started, so the lists and limits never count an instance that failed
  // to.
  instances[instance->id()] = instance;
  tell("started " + options.program.front() + " for " + person.name + " (instance " + std::to_string(instance->id()) +
       ", process " + std::to_string(instance->pid()) + ")");
  return instance;
}

std::shared_ptr<Instance> Server::instance(std::uint64_t id) const {
  const auto found = instances.find(id);
  return found == instances.end() ? nullptr : found->second;
}

std::vector<std::shared_ptr<Instance>> Server::instancesOf(const std::string& name) const {
  std::vector<std::shared_ptr<Instance>> out;
  for (const auto& [id, instance] : instances) {
    if (instance->owner().name == name) out.push_back(instance);
  }
  return out;
}

// The erase may drop the last shared reference, so a caller that goes on using the instance must
// hold one of its own.
void Server::instanceEnded(Instance& instance) {
  instances.erase(instance.id());
  if (stopping) finishWhenDone();
}

// The children that ended, each told to its instance.
void Server::reap() {
  children_.async_wait([this](beast::error_code failed, int) {
    if (failed) return;
    int status = 0;
    pid_t pid = 0;
    // Several children ending close together may raise a single SIGCHLD, so all that have ended
    // are collected in one go. waitpid gives 0 when the rest still run and -1 when there are none;
    // both end the loop. It takes any child of this process, so no other code here can wait for
    // one itself.
    while ((pid = ::waitpid(-1, &status, WNOHANG)) > 0) {
      for (const auto& [id, instance] : instances) {
        if (instance->pid() != pid) continue;
        tell("instance " + std::to_string(id) + " of " + instance->owner().name + " ended");
        // exited() may lead to instanceEnded(), which erases the map's entry and with it what the
        // loop variable refers to. The copy keeps the instance alive through the call, and the
        // break leaves the loop before its iterator is used again.
        const std::shared_ptr<Instance> keep = instance;
        keep->exited();
        break;
      }
    }
    reap();
  });
}

// Sessions unused for long, and instances no page has shown for --idle.
void Server::sweep() {
  sweeper_.expires_after(kSweepInterval);
  sweeper_.async_wait([this](beast::error_code failed) {
    if (failed) return;
    const auto now = Clock::now();
    std::erase_if(sessions_, [now](const auto& s) { return now - s.second.lastSeen > kSessionIdle; });
    // Zero minutes turns the idle limit off. With 30, an instance is hung up at the first sweep
    // after half an hour, so up to about 15 s late.
    if (options.idleMinutes > 0) {
      const auto idle = std::chrono::minutes(options.idleMinutes);
      for (const auto& [id, instance] : instances) {
        if (now - instance->lastShown() < idle) continue;
        tell("instance " + std::to_string(id) + " of " + instance->owner().name + " shown on no page for " +
             std::to_string(options.idleMinutes) + " min: hung up");
        // An instance that is slow to end is hung up again by the next sweep, so hangUp() has to
        // bear being repeated. It must not erase the instance from the map at once either, as the
        // loop is still walking it.
        instance->hangUp();
      }
    }
    sweep();
  });
}

// No new sign-in or instance from here; each instance is hung up, and the
// server ends once they all have (or after kStopGrace, killing the rest).
void Server::stop(int signal) {
  tell(std::string("stopping on ") + (signal == SIGINT ? "SIGINT" : "SIGTERM"));
  // Set before the acceptor closes and the instances are hung up, since accept() and
  // instanceEnded() decide by it.
  stopping = true;
  beast::error_code ignored;
  acceptor_->close(ignored);
  for (const auto& [id, instance] : instances) instance->hangUp();
  deadline_.expires_after(kStopGrace);
  deadline_.async_wait([this](beast::error_code failed) {
    if (failed) return;
    // The killed instances are not erased here: their SIGCHLD reaches reap(), and the last to
    // leave the map ends the server.
    for (const auto& [id, instance] : instances) {
      tell("instance " + std::to_string(id) + " did not end on the hang-up: killed");
      (void)::kill(instance->pid(), SIGKILL);
    }
    exitStatus_ = 1;
  });
  // With no instance running nothing would call this later, so the server ends at once.
  finishWhenDone();
}

// Cancelled waits come back with an error, on which the handlers do not arm themselves again.
// io.stop() is still needed, as open connections would otherwise keep io running.
void Server::finishWhenDone() {
  if (!instances.empty()) return;
  deadline_.cancel();
  sweeper_.cancel();
  children_.cancel();
  signals_.cancel();
  io.stop();
}

}  // namespace serve
