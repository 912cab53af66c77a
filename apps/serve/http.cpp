// The HTTP side of fieldbox-serve: sign-in and sign-out, the pages, the
// list, the probes, and the upgrade of a page's socket.
#include <charconv>

#include "serve/core.hpp"
#include "serve/forms.hpp"
#include "serve/pages.hpp"
#include "web/page_files.hpp"

namespace serve {
namespace {

using namespace std::chrono_literals;

// Answers HTTP requests one at a time on each connection. serveConnection makes an HttpSession,
// whose read leads to received, route and respond, and respond reads again while the connection is
// kept. Host and origin are checked before any route, and the person before anything that belongs
// to one. A page's WebSocket leaves this cycle: its socket and request move to a PageSocket and
// the HttpSession ends.
constexpr auto kRequestTime = 30s;
constexpr std::size_t kHeaderLimit = 8192;
constexpr std::size_t kMaxConnections = 1024;  // HTTP connections open at once, pages aside
constexpr unsigned kRequestsPerConnection = 100;

constexpr std::string_view kPolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; img-src 'self' blob:; "
    "base-uri 'none'; form-action 'self'; frame-ancestors 'none'";

// An address under /i/ID/: the instance, and what follows.
struct InstancePath {
  std::uint64_t id = 0;
  Join join = Join::control;
  bool socket = false;
};

// "/i/7/watch/socket" gives id 7, Join::watch and socket true; "/i/7/" gives id 7 with
// Join::control and the page itself.
std::optional<InstancePath> instancePath(std::string_view path) {
  if (!path.starts_with("/i/")) return std::nullopt;
  path.remove_prefix(3);
  InstancePath out;
  // For an unsigned id from_chars accepts digits alone, without sign or leading blank, and reports
  // a number too large for 64 bits as an error.
  const auto [end, failed] = std::from_chars(path.data(), path.data() + path.size(), out.id);
  if (failed != std::errc() || *end != '/') return std::nullopt;
  std::string_view rest = path.substr(static_cast<std::size_t>(end - path.data()) + 1);
  if (rest.starts_with("take/")) {
    out.join = Join::take;
    rest.remove_prefix(5);
  } else if (rest.starts_with("watch/")) {
    out.join = Join::watch;
    rest.remove_prefix(6);
  }
  if (rest == "socket") {
    out.socket = true;
  } else if (!rest.empty()) {
    return std::nullopt;
  }
  return out;
}

// Whole units, rounded down: 59 s stays "59 s", 119 s becomes "1 min" and two hours "120 min".
std::string sinceText(Clock::duration idle) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(idle).count();
  if (seconds < 60) return std::to_string(seconds) + " s";
  return std::to_string(seconds / 60) + " min";
}

// Owned by the handlers of its pending operations, so it must be made with make_shared. A step
// that starts no further operation lets the object go, and with it the connection. The server is
// held by reference and must outlive it.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
  std::string programName() const {
    const std::string& path = server_.options.program.front();
    // Without a slash rfind gives npos, and npos + 1 is 0, so the whole name is kept.
    return path.substr(path.rfind('/') + 1);
  }

 public:
  // The count goes up here and down in the destructor, so it follows the object's life; copying is
  // ruled out to keep the two in balance.
  HttpSession(tcp::socket socket, Server& server) : stream_(std::move(socket)), server_(server) {
    ++server_.connections;
    beast::error_code ignored;
    // If the peer has already gone, the address stays unspecified and nothing is thrown.
    peer_ = stream_.socket().remote_endpoint(ignored);
  }
  ~HttpSession() { --server_.connections; }
  HttpSession(const HttpSession&) = delete;
  HttpSession& operator=(const HttpSession&) = delete;

  void read() {
    // A parser serves one request, so each read makes a new one. This destroys the previous
    // request, which is why it waits until the response is written. buffer_ stays, as it may
    // already hold the start of the next request.
    parser_.emplace();
    parser_->header_limit(kHeaderLimit);
    // A form is the largest body expected; a longer one makes the read fail and never reaches a
    // route.
    parser_->body_limit(kMaxFormBody);
    // One limit for headers and body together, however slowly they arrive. On a kept connection
    // the wait for the next request counts as well.
    stream_.expires_after(kRequestTime);
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code error, std::size_t) { self->received(error); });
  }

 private:
  const Request& request() const { return parser_->get(); }
  // A view into the parser's request, so it must not be used once parser_ is made anew or
  // released.
  std::string_view path() const {
    const std::string_view target(request().target().data(), request().target().size());
    return target.substr(0, target.find('?'));
  }

  void received(beast::error_code error) {
    // The peer's close, a timeout and a broken or oversized request all end here, without a
    // response.
    if (error) {
      stream_.socket().shutdown(tcp::socket::shutdown_both, error);
      return;
    }
    // Comes before route, so the probes and the sign-in are held to it too.
    if (!server_.hostAllowed(request()) || !server_.originAllowed(request())) {
      respond(http::status::forbidden, "text/plain", "fieldbox-serve: not an address of this server\n");
      return;
    }
    route();
  }

  void route();
  // To the person's instance: the one they have (or a first), or another.
  void toInstance(const Person& person, bool another);
  void signIn();
  void signOut();
  void list(const Person& person);
  void instancePage(const Person& person, const InstancePath& where);

  using Headers = std::vector<std::pair<http::field, std::string>>;

  void respond(http::status status, std::string_view type, std::string body, const Headers& extra = {}) {
    const bool head = request().method() == http::verb::head;
    // async_write keeps a reference, not a copy, so the handler shares the response to keep it
    // alive until the write is done.
    auto response = std::make_shared<http::response<http::string_body>>(status, request().version());
    response->set(http::field::server, "fieldbox-serve");
    response->set(http::field::content_type, std::string(type) + "; charset=utf-8");
    response->set(http::field::cache_control, "no-store");
    response->set("X-Content-Type-Options", "nosniff");
    response->set("X-Frame-Options", "DENY");
    // Same-origin, not none: a form posted from a page that sends no
    // referrer names its origin as "null", and the origin is checked.
    response->set("Referrer-Policy", "same-origin");
    response->set("Content-Security-Policy", kPolicy);
    // insert, unlike set, keeps fields of the same name side by side; the sign-in sends two
    // Set-Cookie fields.
    for (const auto& [field, value] : extra) response->insert(field, value);
    // The hundredth response closes the connection: served_ becomes 100, which is no longer below
    // the limit.
    response->keep_alive(request().keep_alive() && ++served_ < kRequestsPerConnection);
    // Taken before the body is moved away, so a HEAD request is told the length that GET would
    // send.
    const std::size_t length = body.size();
    if (!head) response->body() = std::move(body);
    response->content_length(length);
    http::async_write(stream_, *response, [self = shared_from_this(), response](beast::error_code error, std::size_t) {
      if (error || !response->keep_alive()) {
        // Closes the sending side alone, so the client can still read the response; with no read
        // started, the session then ends.
        self->stream_.socket().shutdown(tcp::socket::shutdown_send, error);
        return;
      }
      self->read();
    });
  }

  void html(http::status status, std::string body, const Headers& extra = {}) {
    respond(status, "text/html", std::move(body), extra);
  }

  void redirect(const std::string& to, Headers extra = {}) {
    extra.emplace_back(http::field::location, to);
    // 303 makes the browser fetch the new address with GET, so reloading after a form does not
    // post it again.
    respond(http::status::see_other, "text/plain", "fieldbox-serve: on to " + to + "\n", extra);
  }

  std::string cookie(const char* name, const std::string& value, bool remove) const {
    std::string text = std::string(name) + "=" + value + "; Path=/; HttpOnly; SameSite=Strict";
    if (server_.options.secureCookie || server_.overTls(request(), peer_)) text += "; Secure";
    // Max-Age=0 makes the browser drop the cookie; name and path must be those it was set with.
    if (remove) text += "; Max-Age=0";
    return text;
  }

  beast::tcp_stream stream_;
  Server& server_;
  tcp::endpoint peer_;
  // Grows to 16384 bytes at most, which leaves room for full headers and a full form: 8192 + 4096
  // = 12288.
  beast::flat_buffer buffer_{kHeaderLimit * 2};
  std::optional<http::request_parser<http::string_body>> parser_;
  unsigned served_ = 0;
};

// The order matters: probes, style and page files are answered before a person is asked for, so
// the sign-in page can load its style. The sign-in comes next, and everything below it needs a
// person.
void HttpSession::route() {
  const std::string_view where = path();
  const http::verb method = request().method();
  const bool get = method == http::verb::get || method == http::verb::head;
  if (get && (where == "/healthz" || where == "/readyz")) {
    // /healthz says ok even while the server stops; /readyz turns to 503 then.
    const bool ready = where == "/healthz" || !server_.stopping;
    respond(ready ? http::status::ok : http::status::service_unavailable, "text/plain", ready ? "ok\n" : "stopping\n");
    return;
  }
  if (get && where == "/serve.css") {
    respond(http::status::ok, "text/css", kStyle);
    return;
  }
  if (get && (where == "/page.js" || where == "/page.css")) {
    const fieldbox::web::PageFile* file = fieldbox::web::pageFile(where.substr(1));
    if (file != nullptr) {
      respond(http::status::ok, file->type, std::string(file->body));
      return;
    }
  }
  // With no users configured there is no sign-in here, and the post falls through to the refusals
  // below.
  if (method == http::verb::post && where == "/signin" && !server_.options.users.empty()) {
    signIn();
    return;
  }
  const std::optional<Person> person = server_.personOf(request(), peer_);
  if (!person) {
    if (server_.options.users.empty()) {
      respond(http::status::forbidden, "text/plain", "fieldbox-serve: sign in through the proxy in front\n");
    } else if (get && where == "/") {
      html(http::status::ok, signInPage(""));
    } else if (get && !websocket::is_upgrade(request())) {
      // A visit to a page is led to the sign-in form, but an upgrade gets a plain refusal, since a
      // browser's WebSocket does not follow redirects.
      redirect("/");
    } else {
      respond(http::status::forbidden, "text/plain", "fieldbox-serve: sign in first\n");
    }
    return;
  }
  // Signing out and starting another instance take POST, so following a link does neither.
  if (method == http::verb::post && where == "/signout") {
    signOut();
  } else if (method == http::verb::post && where == "/new") {
    toInstance(*person, true);
  } else if (get && where == "/") {
    toInstance(*person, false);
  } else if (get && where == "/admin") {
    list(*person);
  } else if (const std::optional<InstancePath> at = instancePath(where); at && get) {
    instancePage(*person, *at);
  } else {
    respond(http::status::not_found, "text/plain", "fieldbox-serve: no such page\n");
  }
}

void HttpSession::toInstance(const Person& person, bool another) {
  std::string why;
  const std::shared_ptr<Instance> instance = server_.instanceFor(person, another, why);
  if (!instance) {
    html(http::status::service_unavailable, noticePage("No room", why, true));
    return;
  }
  redirect("/i/" + std::to_string(instance->id()) + "/");
}

void HttpSession::signIn() {
  const std::optional<SignInForm> form = parseSignInForm(request().body());
  // Refused before any password is checked, so a malformed name costs no hashing.
  if (!form || !isUserName(form->user)) {
    html(http::status::bad_request, signInPage("Give a name and a password."));
    return;
  }
  // No read is pending while the password is checked, so the captured self is what keeps the
  // connection and its request alive for the answer.
  server_.signIn(
      form->user, form->password, server_.addressOf(request(), peer_),
      [self = shared_from_this()](std::optional<Person> person, http::status status, const std::string& text) {
        if (!person) {
          self->html(status, signInPage(text));
          return;
        }
        const std::string session = self->server_.newSession(*person);
        // An empty id means that no session was made, so no cookie may be set.
        if (session.empty()) {
          self->html(http::status::service_unavailable, signInPage("The server has no random bytes for a session."));
          return;
        }
        self->redirect("/",
                       {{http::field::set_cookie, self->cookie(kSessionCookie, session, false)},
                        {http::field::set_cookie, self->cookie(kServerCookie, self->server_.options.name, false)}});
      });
}

void HttpSession::signOut() {
  std::string session;
  (void)server_.personOf(request(), peer_, &session);
  // A person known by other means than a session leaves this empty; the cookie is cleared in
  // either case.
  if (!session.empty()) server_.endSession(session);
  redirect("/", {{http::field::set_cookie, cookie(kSessionCookie, "", true)}});
}

void HttpSession::list(const Person& person) {
  if (!person.admin) {
    respond(http::status::forbidden, "text/plain", "fieldbox-serve: the list is for admins\n");
    return;
  }
  std::vector<InstanceRow> rows;
  // One moment for the whole list. An instance on show may report a slightly later time; the small
  // negative difference is cut to 0 s.
  const auto now = Clock::now();
  for (const auto& [id, instance] : server_.instances) {
    rows.push_back(InstanceRow{id, instance->owner().name, programName(),
                               utcText(instance->started(), "%Y-%m-%d %H:%M:%S UTC"),
                               sinceText(now - instance->lastShown()), instance->watchers()});
  }
  html(http::status::ok, listPage(rows));
}

// The owner may control, take or watch; an admin may only watch another's instance. Without the
// right to it, the answer is the same as for an instance that does not exist, so it does not tell
// which ids are in use.
void HttpSession::instancePage(const Person& person, const InstancePath& where) {
  const std::shared_ptr<Instance> instance = server_.instance(where.id);
  const bool owner = instance && instance->owner().name == person.name;
  const bool allowed = owner || (instance && person.admin && where.join == Join::watch);
  if (!allowed) {
    if (where.socket) {
      respond(http::status::not_found, "text/plain", "fieldbox-serve: no such instance\n");
    } else {
      redirect("/");  // ended: the person's own instance, or a new one
    }
    return;
  }
  if (!where.socket) {
    ProgramPageLinks links{where.id, where.join == Join::watch, person.admin, owner && server_.options.perPerson > 1};
    html(http::status::ok, programPage(person.name, programName(), links));
    return;
  }
  if (!websocket::is_upgrade(request())) {
    respond(http::status::upgrade_required, "text/plain", "fieldbox-serve: this address is the page's WebSocket\n");
    return;
  }
  // originAllowed has passed the request by now; here the header must also be present, so a client
  // that leaves it out gets no socket.
  if (request().count(http::field::origin) == 0) {
    respond(http::status::forbidden, "text/plain", "fieldbox-serve: a page's socket names its origin\n");
    return;
  }
  // Asked while an HTTP answer can still be given; after the handover below the stream has no
  // socket.
  if (instance->full() || server_.stopping) {
    respond(http::status::service_unavailable, "text/plain", "fieldbox-serve: no room for another page\n");
    return;
  }
  const Join join = owner ? where.join : Join::watch;
  // From here on request() and stream_ must not be used. No new read is started, so the session
  // ends and the page no longer counts in connections. Page ids start at 1, as the counter is
  // raised first.
  std::make_shared<PageSocket>(stream_.release_socket(), server_, ++server_.pagesMade)
      ->accept(parser_->release(), instance, join);
}

}  // namespace

void serveConnection(tcp::socket socket, Server& server) {
  // Over the limit the socket is closed without a response. The constructor raises the count at
  // once, so the next call already sees it.
  if (server.connections >= kMaxConnections) {
    beast::error_code ignored;
    socket.close(ignored);
    return;
  }
  // The pointer made here is temporary; the handler that read starts holds the session from then
  // on.
  std::make_shared<HttpSession>(std::move(socket), server)->read();
}

}  // namespace serve
