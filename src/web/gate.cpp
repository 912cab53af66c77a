// The token, the Host and the Origin checks.
#include "web/gate.hpp"

#include <sys/random.h>

#include <algorithm>
#include <array>
#include <cerrno>

namespace fieldbox::web {
namespace {

bool isLoopback(std::string_view address) {
  return address == "localhost" || address == "::1" || address.substr(0, 4) == "127.";
}

// An empty address counts as listening everywhere, like the two wildcard addresses.
bool isEveryAddress(std::string_view address) { return address == "0.0.0.0" || address == "::" || address.empty(); }

// A colon marks an IPv6 address, which needs brackets to keep its own colons apart from the
// port's: "::1" and 8080 give "[::1]:8080", "localhost" gives "localhost:8080".
std::string hostPort(std::string_view address, std::uint16_t port) {
  const bool six = address.find(':') != std::string_view::npos;
  return (six ? "[" + std::string(address) + "]" : std::string(address)) + ":" + std::to_string(port);
}

// The authority of an origin ("https://name:port" gives "name:port").
std::string_view authorityOf(std::string_view origin) {
  const std::size_t scheme = origin.find("://");
  return scheme == std::string_view::npos ? std::string_view{} : origin.substr(scheme + 3);
}

}  // namespace

std::string newToken() {
  std::array<unsigned char, kTokenBytes> bytes{};
  std::size_t got = 0;
  // getrandom may return fewer bytes than asked for or be interrupted by a signal, so the loop
  // goes on from got. Any other failure gives an empty token, with which afterToken refuses every
  // target.
  while (got < bytes.size()) {
    const ssize_t n = ::getrandom(bytes.data() + got, bytes.size() - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return {};
    got += static_cast<std::size_t>(n);
  }
  constexpr std::string_view kDigits = "0123456789abcdef";
  std::string token;
  for (const unsigned char b : bytes) {
    token.push_back(kDigits[b >> 4]);
    token.push_back(kDigits[b & 0x0F]);
  }
  return token;
}

bool sameSecret(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // volatile makes each step a real read and write, so the compiler cannot end the loop at the
  // first difference.
  volatile unsigned char difference = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    difference =
        static_cast<unsigned char>(difference | (static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i])));
  }
  return difference == 0;
}

GateRules gateRules(std::string token, std::string_view address, std::uint16_t port,
                    const std::vector<std::string>& origins) {
  GateRules rules;
  rules.token = std::move(token);
  rules.origins = origins;
  if (isEveryAddress(address)) {
    rules.anyHost = true;
  } else if (isLoopback(address)) {
    for (const std::string_view name : {"127.0.0.1", "localhost", "::1"}) rules.hosts.push_back(hostPort(name, port));
    if (address != "127.0.0.1" && address != "localhost" && address != "::1") {
      rules.hosts.push_back(hostPort(address, port));
    }
  } else {
    rules.hosts.push_back(hostPort(address, port));
  }
  for (const std::string& origin : origins) {
    const std::string_view authority = authorityOf(origin);
    if (!authority.empty()) rules.hosts.emplace_back(authority);
  }
  return rules;
}

namespace {

// What follows /TOKEN/ in a target, any query set aside; nothing when the
// target does not begin with the right token.
std::optional<std::string_view> afterToken(const GateRules& rules, std::string_view target) {
  // Two empty strings compare equal, so without this test an empty token would let "//socket"
  // through.
  if (rules.token.empty()) return std::nullopt;
  std::string_view path = target.substr(0, target.find('?'));
  if (path.size() < 2 || path[0] != '/') return std::nullopt;
  path.remove_prefix(1);
  const std::size_t slash = path.find('/');
  // "/TOKEN" without a second slash is refused; "/TOKEN/" gives an empty name, the page itself.
  if (!sameSecret(path.substr(0, slash), rules.token) || slash == std::string_view::npos) return std::nullopt;
  return path.substr(slash + 1);
}

}  // namespace

bool showsToken(const GateRules& rules, std::string_view target) { return afterToken(rules, target).has_value(); }

// The answer starts as forbidden, so a plain early return is a refusal. The token is checked
// first: the more telling verdicts go only to requests that have it.
GateAnswer decide(const GateRules& rules, const GateRequest& request) {
  GateAnswer answer;
  // The path: /TOKEN/FILE.
  const std::optional<std::string_view> named = afterToken(rules, request.target);
  if (!named) return answer;
  const std::string_view file = *named;

  if (!request.host) return answer;
  if (request.hosts > 1) {
    answer.verdict = Verdict::badRequest;
    return answer;
  }
  const std::string_view host = *request.host;
  if (!rules.anyHost && std::find(rules.hosts.begin(), rules.hosts.end(), host) == rules.hosts.end()) return answer;
  // A page's own requests carry an Origin only sometimes; when one comes,
  // it must be the page's.
  if (request.origin) {
    const std::string_view origin = *request.origin;
    const bool own = origin.size() == 7 + host.size() && origin.substr(0, 7) == "http://" && origin.substr(7) == host;
    const bool listed = std::find(rules.origins.begin(), rules.origins.end(), origin) != rules.origins.end();
    if (!own && !listed) return answer;
  }
  if (request.method != "GET" && request.method != "HEAD") {
    answer.verdict = Verdict::badMethod;
    return answer;
  }
  if (file == kSocketName) {
    // A browser's WebSocket always names its origin.
    if (!request.upgrade) {
      answer.verdict = Verdict::upgradeRequired;
    } else if (request.origin) {
      answer.verdict = Verdict::socket;
    }
    return answer;
  }
  if (request.upgrade) return answer;
  answer.verdict = Verdict::page;
  // file is a view into request.target, so it is valid only as long as that text. Whether such a
  // file exists is left to the caller.
  answer.file = file;
  return answer;
}

}  // namespace fieldbox::web
