// fieldbox-serve's command line.
#ifndef FIELDBOX_APPS_SERVE_OPTIONS_HPP
#define FIELDBOX_APPS_SERVE_OPTIONS_HPP

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace serve {

// Holds the help text and the settings a command line is read into. parseOptions() fills an
// Options, and main builds the Server from it. The defaults stand twice, in the text's parentheses
// and in the members' initializers, so a change to one needs the other.
inline constexpr const char* kUsage =
    "usage: fieldbox-serve [--listen ADDRESS:PORT] [--users FILE | --trust-header NAME] [options] -- PROGRAM "
    "[ARGS...]\n"
    "       fieldbox-serve --hash < password\n"
    "Serves PROGRAM, a program built on fieldbox, to many people in their browsers: each person\n"
    "signed in gets an instance of their own, kept while their page is gone.\n"
    "  --listen ADDRESS:PORT   where to listen (127.0.0.1:8080; [::1]:8080 for IPv6)\n"
    "  --users FILE            who may sign in: lines of name:hash or name:hash:admin\n"
    "  --trust-header NAME     the person is named by this header, set by a proxy on the\n"
    "                          loopback that has signed them in\n"
    "  --admin NAME            with --trust-header: a person who sees every instance\n"
    "  --max N                 instances at once (100)\n"
    "  --per-person N          instances one person may have (1)\n"
    "  --idle MINUTES          end an instance no page has shown for that long (never)\n"
    "  --record DIR            record every instance as a session file in DIR\n"
    "  --proxy ADDRESS         a proxy on another machine whose X-Real-IP and\n"
    "                          X-Forwarded-Proto are believed (the loopback's always are)\n"
    "  --origin URL            an address people reach this server by through a proxy\n"
    "                          (https://office.example); once for each\n"
    "  --name NAME             this server's name in the routing cookie (the host name)\n"
    "  --run-dir DIR           the folder for the instances' sockets (a new private one)\n"
    "  --secure-cookie         the session cookie is Secure even without a proxy's word\n"
    "  --hash                  read a password on standard input, print a users-file hash\n"
    "  --help, --version\n";

// Once parseOptions() has succeeded without --hash, program is not empty and exactly one of users
// and trustHeader is set. A single-valued option given twice keeps the last value, while admins,
// origins and proxies collect them all.
struct Options {
  std::string address = "127.0.0.1";
  std::uint16_t port = 8080;
  std::string users;
  std::string trustHeader;
  std::vector<std::string> admins;
  std::size_t maxInstances = 100;
  std::size_t perPerson = 1;
  // 0 means never. --idle accepts 1 and up, so 0 comes only from leaving it out.
  unsigned idleMinutes = 0;
  std::string record;
  std::vector<std::string> origins;
  std::vector<std::string> proxies;  // addresses, besides the loopback
  // Empty means not given, as for record and runDir: the parser refuses an empty value for these.
  std::string name;
  std::string runDir;
  bool secureCookie = false;
  // When set, the other fields have not been checked together.
  bool hash = false;
  std::vector<std::string> program;  // PROGRAM and its arguments
};

// The options of argv; none, with the reason, for a bad command line.
std::optional<Options> parseOptions(const std::vector<std::string>& arguments, std::string& error);

}  // namespace serve

#endif  // FIELDBOX_APPS_SERVE_OPTIONS_HPP
