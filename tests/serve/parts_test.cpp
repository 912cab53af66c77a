// fieldbox-serve's parts without a socket: the sign-in form and the
// cookies, the users file and crypt(3), the throttle, the shadow screen,
// the command line, and who a request is from.
#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>

#include "serve/core.hpp"
#include "serve/forms.hpp"
#include "serve/options.hpp"
#include "serve/pages.hpp"
#include "serve/shadow.hpp"
#include "serve/throttle.hpp"
#include "serve/users.hpp"

namespace serve {
namespace {

using namespace std::chrono_literals;

TEST(SignInForm, FieldsAreDecodedAndAnythingAmbiguousIsRefused) {
  const auto form = parseSignInForm("user=ann&password=a%20b+c%26d&extra=1");
  // %20 and + both decode to a space. %26 becomes & only after the body is split into fields, so
  // it does not start a new one. The unknown field extra is ignored.
  ASSERT_TRUE(form);
  EXPECT_EQ(form->user, "ann");
  EXPECT_EQ(form->password, "a b c&d");
  // Field order is free, and an empty password still parses; only a missing field is refused.
  EXPECT_TRUE(parseSignInForm("password=&user=x"));
  // In turn: a field missing, a field given twice, an escape cut short, an escape that is not hex,
  // an encoded NUL, and an empty body.
  for (const char* refused : {"user=ann", "password=x", "user=a&user=b&password=x", "user=a&password=%4",
                              "user=a&password=%zz", "user=a%00b&password=x", ""}) {
    EXPECT_FALSE(parseSignInForm(refused)) << refused;
  }
  EXPECT_FALSE(parseSignInForm("user=" + std::string(kMaxUserName + 1, 'a') + "&password=x"));
  // The password alone fills kMaxFormBody, so the 16 characters before it push the body over the
  // limit.
  EXPECT_FALSE(parseSignInForm("user=a&password=" + std::string(kMaxFormBody, 'a')));
}

TEST(Cookies, TheNamedOneIsFoundOnceOrNotAtAll) {
  EXPECT_EQ(cookieValue("a=1; fieldbox_session=abc; b=2", "fieldbox_session"), "abc");
  EXPECT_EQ(cookieValue("fieldbox_session=\"q\"", "fieldbox_session"), "q");
  EXPECT_EQ(cookieValue("  fieldbox_session = x ;", "fieldbox_session"), "x");
  // Two cookies of the same name give no value at all, rather than the first or the last.
  EXPECT_FALSE(cookieValue("fieldbox_session=a; fieldbox_session=b", "fieldbox_session"));
  // The name must match in full: a longer name that ends in it does not count.
  EXPECT_FALSE(cookieValue("xfieldbox_session=a; session", "fieldbox_session"));
  EXPECT_FALSE(cookieValue("", "fieldbox_session"));
}

TEST(UserNames, OnlyWhatIsSafeInAPathAnEnvironmentAndAPage) {
  for (const char* name : {"ann", "a.b-c_d", "clerk@office", "Z9"}) EXPECT_TRUE(isUserName(name)) << name;
  // A dot or a dash is refused only as the first character. The colon is refused because it
  // separates the fields of the users file.
  for (const char* name : {"", ".hidden", "-x", "a/b", "a b", "<b>", "a:b"}) EXPECT_FALSE(isUserName(name)) << name;
}

TEST(Users, TheFileIsReadAndAPasswordMatchesOnlyItsHash) {
  std::string error;
  const std::string hash = hashPassword("right", error);
  ASSERT_FALSE(hash.empty()) << error;
  EXPECT_TRUE(hash.starts_with("$y$")) << hash;   // yescrypt, libxcrypt's default
  EXPECT_NE(hash, hashPassword("right", error));  // a fresh salt each time
  std::vector<User> users;
  // The comment and the blank line yield no user, and the carriage return after admin must not
  // spoil that word.
  ASSERT_TRUE(parseUsers("# people\nann:" + hash + "\n\nboss:" + hash + ":admin\r\n", users, error)) << error;
  ASSERT_EQ(users.size(), 2U);
  EXPECT_FALSE(users[0].admin);
  EXPECT_TRUE(users[1].admin);
  EXPECT_TRUE(passwordMatches("right", users[0].hash));
  EXPECT_FALSE(passwordMatches("wrong", users[0].hash));
  // A malformed hash counts as a mismatch, even for the password that matched just above.
  EXPECT_FALSE(passwordMatches("right", "$y$broken"));
  EXPECT_FALSE(anyPasswordMatches("right"));
  // One fault each: no hash field, a hash without its $ prefix, a slash in the name, and a third
  // field other than admin.
  for (const char* bad : {"ann", "ann:plain", "a/b:$y$x", "ann:$y$x:boss"}) {
    EXPECT_FALSE(parseUsers(bad, users, error)) << bad;
    EXPECT_NE(error.find("line 1"), std::string::npos);
  }
}

TEST(Throttle, EachFailureDoublesTheWaitUpToAMinuteAndSuccessClearsIt) {
  Throttle throttle;
  // The time is passed into every call, so the test moves the clock by hand and never sleeps.
  const auto start = Throttle::Clock::time_point{} + 1h;
  EXPECT_EQ(throttle.wait("ann", start), Throttle::Clock::duration::zero());
  throttle.failed("ann", start);
  EXPECT_EQ(throttle.wait("ann", start), 1s);
  throttle.failed("ann", start + 1s);
  EXPECT_EQ(throttle.wait("ann", start + 1s), 2s);
  // Twelve failures in a row would double 1s up to 2048s; the wait stops at kLongestWait instead.
  for (int i = 0; i < 10; ++i) throttle.failed("ann", start + 2s);
  EXPECT_EQ(throttle.wait("ann", start + 2s), Throttle::kLongestWait);
  EXPECT_EQ(throttle.wait("bob", start), Throttle::Clock::duration::zero());
  throttle.succeeded("ann");
  EXPECT_EQ(throttle.wait("ann", start + 2s), Throttle::Clock::duration::zero());
  // A flood of names keeps the table bounded.
  for (std::size_t i = 0; i < Throttle::kMaxKeys + 10; ++i) {
    // Ten names more than the table may hold, each failing a millisecond after the one before.
    throttle.failed("n" + std::to_string(i), start + std::chrono::milliseconds(i));
  }
  EXPECT_LE(throttle.size(), Throttle::kMaxKeys);
}

TEST(Shadow, AJoiningPageGetsTheScreenAsTheMessagesLeftIt) {
  Shadow shadow;
  EXPECT_TRUE(shadow.whole(Role::control).empty());
  // The third byte, 9 here, is a placeholder for the role; whole() overwrites it for each page
  // that joins.
  shadow.apply(Message{1, 3, 1, 9, 16, 13});
  shadow.apply(Message{2, 2, 2, 1, 1});  // 2 by 2 cells
  // Cell 1 'A', then cell 3 'B' with the cursor's lines.
  shadow.apply(Message{3, 1, 0, 1, 'A', 0x17, 0, 3, 0, 1, 'B', 0x70, 0x02, 14, 15});
  // A run cut short changes what it holds whole and nothing after.
  shadow.apply(Message{3, 0, 0, 2, 'C', 0x07, 0, 'D'});
  shadow.apply(Message{4, 1});
  const std::vector<Message> whole = shadow.whole(Role::watching);
  ASSERT_EQ(whole.size(), 4U);
  EXPECT_EQ(whole[0][2], 0);  // the role, patched
  EXPECT_EQ(whole[1], (Message{2, 2, 2, 1, 1}));
  // All four cells come back as one run from cell 0. The cut run gave cell 0 its 'C', but its 'D'
  // lacked an attribute, so cell 1 keeps 'A'. Cell 2 was never written and is a blank with
  // attribute 07h. Cell 3 keeps the two cursor bytes that its 02h flag announces.
  EXPECT_EQ(whole[2], (Message{3, 0, 0, 4, 'C', 0x07, 0, 'A', 0x17, 0, ' ', 0x07, 0, 'B', 0x70, 0x02, 14, 15}));
  EXPECT_EQ(whole[3], (Message{4, 1}));
  shadow.apply(Message{2, 40, 25, 2, 0});  // graphics: no cells
  // With no cells to send, the run message drops out and four messages become three.
  EXPECT_EQ(shadow.whole(Role::control).size(), 3U);
}

TEST(Options, TheCommandLineIsReadAndItsMistakesNamed) {
  std::string error;
  // The brackets keep the colons of the IPv6 address apart from the one before the port.
  const auto options = parseOptions({"--listen", "[::1]:9000", "--users", "u", "--max", "200", "--per-person", "2",
                                     "--idle", "30", "--origin", "https://office.example", "--", "prog", "-x"},
                                    error);
  ASSERT_TRUE(options) << error;
  EXPECT_EQ(options->address, "::1");
  EXPECT_EQ(options->port, 9000);
  EXPECT_EQ(options->maxInstances, 200U);
  EXPECT_EQ(options->perPerson, 2U);
  EXPECT_EQ(options->idleMinutes, 30U);
  // Everything after "--" belongs to the program, so -x is not read as an option.
  EXPECT_EQ(options->program, (std::vector<std::string>{"prog", "-x"}));
  // In turn: no program, no source of users, two sources at once, --admin beside a users file, a
  // maximum of zero, an origin without a scheme, and a port without an address.
  const std::vector<std::vector<std::string>> bad = {
      {"--users", "u"},
      {"--", "prog"},
      {"--users", "u", "--trust-header", "X-User", "--", "p"},
      {"--users", "u", "--admin", "ann", "--", "p"},
      {"--users", "u", "--max", "0", "--", "p"},
      {"--users", "u", "--origin", "office.example", "--", "p"},
      {"--users", "u", "--listen", "8080", "--", "p"},
  };
  for (const auto& arguments : bad) EXPECT_FALSE(parseOptions(arguments, error)) << arguments[arguments.size() - 1];
  // --hash stands alone: it needs neither users nor a program.
  EXPECT_TRUE(parseOptions({"--hash"}, error));
}

TEST(Pages, WhatPeopleAndProgramsNameIsEscaped) {
  // Each & is escaped exactly once; escaping it after the other characters would turn &lt; into
  // &amp;lt;.
  EXPECT_EQ(escapeHtml("<a href=\"x\">'&'</a>"), "&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;/a&gt;");
  const std::string page = signInPage("<script>");
  EXPECT_EQ(page.find("<script>"), std::string::npos);
  // These are the field names parseSignInForm looks for, so the page and the parser must change
  // together.
  EXPECT_NE(page.find("name=\"user\""), std::string::npos);
  EXPECT_NE(page.find("name=\"password\""), std::string::npos);
}

// The trusted header names the person only for a peer on the loopback:
// anyone else could send it too.
TEST(Who, ATrustedHeaderCountsOnlyFromTheLoopback) {
  net::io_context io;
  Options options;
  options.trustHeader = "X-Remote-User";
  options.admins = {"boss"};
  options.program = {"prog"};
  Server server(io, options);
  Request request;
  request.set("X-Remote-User", "boss");
  const auto at = [](const char* address) { return tcp::endpoint(net::ip::make_address(address), 50000); };
  // The whole 127 block counts as loopback, and so does an IPv4 loopback address mapped into IPv6,
  // the form a dual-stack socket reports.
  for (const char* loopback : {"127.0.0.1", "127.8.9.10", "::1", "::ffff:127.0.0.1"}) {
    const auto person = server.personOf(request, at(loopback));
    ASSERT_TRUE(person) << loopback;
    EXPECT_EQ(person->name, "boss");
    EXPECT_TRUE(person->admin);
  }
  for (const char* elsewhere : {"192.0.2.7", "10.1.2.3", "2001:db8::1", "::ffff:192.0.2.7", "0.0.0.0"}) {
    EXPECT_FALSE(server.personOf(request, at(elsewhere))) << elsewhere;
  }
  // And only a proxy on the loopback may say where the person is.
  request.set("X-Real-IP", "198.51.100.4");
  EXPECT_EQ(server.addressOf(request, at("127.0.0.1")), "198.51.100.4");
  // The same header from another machine is ignored, and the peer's own address is used.
  EXPECT_EQ(server.addressOf(request, at("192.0.2.7")), "192.0.2.7");
  // Listening on every address with a trusted header, only the names given
  // are this server's: a page whose name was rebound to it is not.
  options.address = "0.0.0.0";
  options.origins = {"https://office.example"};
  Server everywhere(io, options);
  Request named;
  named.set(http::field::host, "office.example");
  // The Host header carries no scheme, so it is compared with the origin's host part.
  EXPECT_TRUE(everywhere.hostAllowed(named));
  named.set(http::field::host, "rebound.example:8080");
  EXPECT_FALSE(everywhere.hostAllowed(named));
  // A proxy named on another machine is believed for where, never for who.
  options.proxies = {"192.0.2.7"};
  Server behind(io, options);
  EXPECT_EQ(behind.addressOf(request, at("192.0.2.7")), "198.51.100.4");
  // The request still carries X-Remote-User from above, yet being listed as a proxy does not make
  // that name count.
  EXPECT_FALSE(behind.personOf(request, at("192.0.2.7")));
}

}  // namespace
}  // namespace serve
