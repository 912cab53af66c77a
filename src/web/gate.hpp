// Who may see the screen: the secret in the address, the Host a request
// names and the Origin a socket comes from, decided before anything is
// served. Pure functions, so that every refusal can be tested without a
// socket.
//
// - Every address the front end serves starts with /TOKEN/, a random
//   secret made at start (128 bits from the kernel) and printed with the
//   address. A request without it, or with another, is refused; the
//   comparison takes the same time whatever the bytes.
// - A request names one Host (two are refused with 400, as HTTP asks:
//   the parts of a chain of proxies could each take another), and it must
//   be one this server answers as: the
//   loopback names when it listens on the loopback (so a page from
//   elsewhere that rebinds its own name to 127.0.0.1 is refused), the
//   address it listens on, or the host of an origin it was told to accept.
// - A WebSocket's Origin must be the page's own (http:// and the Host), or
//   an origin the server was told to accept (a reverse proxy's https://).
#ifndef FIELDBOX_SRC_WEB_GATE_HPP
#define FIELDBOX_SRC_WEB_GATE_HPP

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fieldbox::web {

inline constexpr std::size_t kTokenBytes = 16;

// A new secret: kTokenBytes from the kernel's random source, in hex. Empty
// when the kernel gives none.
std::string newToken();

// a == b, in a time that depends on their lengths only.
bool sameSecret(std::string_view a, std::string_view b);

struct GateRules {
  std::string token;
  std::vector<std::string> hosts;    // Host values answered to
  bool anyHost = false;              // listening on every address: any Host
  std::vector<std::string> origins;  // origins accepted beside the page's own
};

// The rules for a server listening on address:port, with extra origins.
GateRules gateRules(std::string token, std::string_view address, std::uint16_t port,
                    const std::vector<std::string>& origins);

struct GateRequest {
  std::string_view method;
  std::string_view target;
  std::optional<std::string_view> host;  // the first Host header
  std::size_t hosts = 1;                 // how many Host headers came
  std::optional<std::string_view> origin;
  bool upgrade = false;  // a WebSocket upgrade
};

enum class Verdict : std::uint8_t {
  page,             // file names the page's file
  socket,           // the WebSocket
  forbidden,        // no token, a wrong token, a Host or Origin refused: 403
  badRequest,       // the token, but Host given more than once: 400
  notFound,         // the token but no such file: 404
  badMethod,        // not GET or HEAD: 405
  upgradeRequired,  // the socket's address without an upgrade: 426
};

struct GateAnswer {
  Verdict verdict = Verdict::forbidden;
  std::string_view file;  // the part after /TOKEN/, for a page
};

GateAnswer decide(const GateRules& rules, const GateRequest& request);

// Whether a request's target begins /TOKEN/ with the right token: what a
// connection shows in its request line before the rest is waited for.
bool showsToken(const GateRules& rules, std::string_view target);

// The name of the socket's address, after /TOKEN/.
inline constexpr std::string_view kSocketName = "socket";

}  // namespace fieldbox::web

#endif  // FIELDBOX_SRC_WEB_GATE_HPP
