// Who the web front end serves: the secret in the address, the Host and
// the Origin.
#include "web/gate.hpp"

#include <gtest/gtest.h>

#include <set>

namespace fieldbox::web {
namespace {

// Thirty-two hex digits, the length newToken() gives. The last is f, so a test makes a near miss
// by putting 0 there.
const std::string kToken = "0123456789abcdef0123456789abcdef";

// Puts one request together and returns decide()'s answer. By default it is a GET with one Host
// header, no Origin and no upgrade. The count of Host headers is given apart from the value, so a
// test can claim two or three and still name a host that would be accepted.
GateAnswer ask(const GateRules& rules, std::string_view target, std::optional<std::string_view> host,
               std::optional<std::string_view> origin = std::nullopt, bool upgrade = false,
               std::string_view method = "GET", std::size_t hosts = 1) {
  GateRequest request;
  request.method = method;
  request.target = target;
  request.host = host;
  request.hosts = hosts;
  request.origin = origin;
  request.upgrade = upgrade;
  return decide(rules, request);
}

TEST(Gate, TokensAreFreshHexOfSixteenBytes) {
  std::set<std::string> seen;
  for (int i = 0; i < 8; ++i) {
    const std::string token = newToken();
    EXPECT_EQ(token.size(), 2 * kTokenBytes);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);
    seen.insert(token);
  }
  // The set drops duplicates, so eight entries mean that no two calls gave the same token.
  EXPECT_EQ(seen.size(), 8U);
}

TEST(Gate, SecretsCompareByEveryByte) {
  EXPECT_TRUE(sameSecret(kToken, kToken));
  // Equal in 31 characters and different in the 32nd: a comparison that stopped early would call
  // these the same.
  std::string last = kToken;
  last.back() = '0';
  EXPECT_FALSE(sameSecret(kToken, last));
  // A true prefix does not match, and below neither does an empty string: the lengths count too.
  EXPECT_FALSE(sameSecret(kToken, kToken.substr(0, 31)));
  EXPECT_FALSE(sameSecret("", kToken));
}

TEST(Gate, ThePageAndTheSocketNeedTheTokenAHostOfTheLoopbackAndTheirOwnOrigin) {
  const GateRules rules = gateRules(kToken, "127.0.0.1", 8080, {});
  const std::string page = "/" + kToken + "/";
  const std::string socket = page + "socket";
  EXPECT_EQ(ask(rules, page, "127.0.0.1:8080").verdict, Verdict::page);
  // The query is cut off before the file is named: page.js?x=1 asks for page.js.
  EXPECT_EQ(ask(rules, page + "page.js?x=1", "localhost:8080").file, "page.js");
  EXPECT_EQ(ask(rules, socket, "127.0.0.1:8080", "http://127.0.0.1:8080", true).verdict, Verdict::socket);
  EXPECT_EQ(ask(rules, socket, "[::1]:8080", "http://[::1]:8080", true).verdict, Verdict::socket);
  // The socket's address without an upgrade: token and Host are right, so the answer is
  // upgradeRequired and not forbidden, even with no Origin.
  EXPECT_EQ(ask(rules, socket, "127.0.0.1:8080").verdict, Verdict::upgradeRequired);
  EXPECT_EQ(ask(rules, page, "127.0.0.1:8080", std::nullopt, false, "POST").verdict, Verdict::badMethod);

  // Each row spoils one part of a request that would otherwise be answered, so a failing row
  // points at the check that let it through.
  struct Refused {
    std::string target;
    std::optional<std::string_view> host;
    std::optional<std::string_view> origin;
    bool upgrade;
  };
  const std::vector<Refused> refused = {
      {"/", "127.0.0.1:8080", std::nullopt, false},
      {"/" + kToken, "127.0.0.1:8080", std::nullopt, false},  // no slash after the token
      {"/" + kToken.substr(0, 31) + "0/", "127.0.0.1:8080", std::nullopt, false},
      {"/" + kToken + "x/", "127.0.0.1:8080", std::nullopt, false},
      {"//" + kToken + "/", "127.0.0.1:8080", std::nullopt, false},
      {page, std::nullopt, std::nullopt, false},
      {page, "evil.example:8080", std::nullopt, false},  // a name rebound to the loopback
      {page, "127.0.0.1:8081", std::nullopt, false},
      {page, "127.0.0.1:8080", "http://evil.example", false},
      {socket, "127.0.0.1:8080", std::nullopt, true},  // a socket that names no origin
      {socket, "127.0.0.1:8080", "http://evil.example", true},
      {socket, "127.0.0.1:8080", "http://localhost:8080", true},  // another origin than the Host's
      {socket, "127.0.0.1:8080", "null", true},
      {page, "127.0.0.1:8080", std::nullopt, true},  // an upgrade of the page
  };
  for (const Refused& r : refused) {
    EXPECT_EQ(ask(rules, r.target, r.host, r.origin, r.upgrade).verdict, Verdict::forbidden)
        << r.target << " Host " << r.host.value_or("(none)") << " Origin " << r.origin.value_or("(none)");
  }
}

// Two Host headers: which one a proxy in front took is anyone's guess, so
// the request is refused as malformed, not answered for the first.
TEST(Gate, ARepeatedHostIsABadRequest) {
  // The token is looked at before the Hosts are counted: with two of them the right target is a
  // badRequest, a wrong one stays forbidden.
  const GateRules rules = gateRules(kToken, "127.0.0.1", 8080, {});
  const std::string page = "/" + kToken + "/";
  EXPECT_EQ(ask(rules, page, "127.0.0.1:8080", std::nullopt, false, "GET", 2).verdict, Verdict::badRequest);
  EXPECT_EQ(ask(rules, page + "socket", "127.0.0.1:8080", "http://127.0.0.1:8080", true, "GET", 3).verdict,
            Verdict::badRequest);
  // Without the secret it is refused as any other.
  EXPECT_EQ(ask(rules, "/", "127.0.0.1:8080", std::nullopt, false, "GET", 2).verdict, Verdict::forbidden);
}

// What a request line shows before the rest of the request is waited for.
TEST(Gate, TheSecretIsSeenInTheRequestLinesTarget) {
  const GateRules rules = gateRules(kToken, "127.0.0.1", 8080, {});
  for (const std::string& shown : {"/" + kToken + "/", "/" + kToken + "/socket", "/" + kToken + "/page.js?v=2"}) {
    EXPECT_TRUE(showsToken(rules, shown)) << shown;
  }
  // The token has to be the whole first segment, closed by a slash; without its first digit, or
  // inside a full URL, it does not count. The plain texts are wrapped in std::string so that the
  // list has one element type.
  for (const std::string& hidden : {std::string(), std::string("/"), std::string("*"), "/" + kToken,
                                    "/" + kToken.substr(1) + "/", "http://127.0.0.1:8080/" + kToken + "/"}) {
    EXPECT_FALSE(showsToken(rules, hidden)) << hidden;
  }
}

TEST(Gate, OriginsGivenAreAcceptedWithTheirHosts) {
  const GateRules rules = gateRules(kToken, "127.0.0.1", 8080, {"https://office.example"});
  const std::string socket = "/" + kToken + "/socket";
  EXPECT_EQ(ask(rules, socket, "office.example", "https://office.example", true).verdict, Verdict::socket);
  // A listed origin need not match the Host: it is accepted with the loopback's as well.
  EXPECT_EQ(ask(rules, socket, "127.0.0.1:8080", "https://office.example", true).verdict, Verdict::socket);
  EXPECT_EQ(ask(rules, socket, "office.example", "http://office.example", true).verdict, Verdict::socket);
  EXPECT_EQ(ask(rules, socket, "other.example", "https://other.example", true).verdict, Verdict::forbidden);
}

TEST(Gate, EveryAddressTakesAnyHostButStillItsOwnOrigin) {
  const GateRules rules = gateRules(kToken, "0.0.0.0", 8080, {});
  const std::string socket = "/" + kToken + "/socket";
  EXPECT_EQ(ask(rules, socket, "desk.lan:8080", "http://desk.lan:8080", true).verdict, Verdict::socket);
  EXPECT_EQ(ask(rules, socket, "desk.lan:8080", "http://evil.example", true).verdict, Verdict::forbidden);
  EXPECT_EQ(ask(rules, "/wrong/", "desk.lan:8080").verdict, Verdict::forbidden);
}

TEST(Gate, WithoutATokenNothingIsServed) {
  const GateRules rules = gateRules("", "127.0.0.1", 8080, {});
  // With an empty token the page's address, a slash, the token and a slash, would come to just
  // this target, so an empty token must match nothing.
  EXPECT_EQ(ask(rules, "//", "127.0.0.1:8080").verdict, Verdict::forbidden);
}

}  // namespace
}  // namespace fieldbox::web
