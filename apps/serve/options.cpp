// Reading fieldbox-serve's command line.
#include "serve/options.hpp"

#include <algorithm>
#include <boost/asio/ip/address.hpp>
#include <limits>

#include "serve/forms.hpp"

namespace serve {
namespace {

// Turns the command line into Options, or into one line saying what is wrong. parseOptions() walks
// the arguments, sets the plain flags itself and hands each option with its value to take(), which
// uses number(), listenOn() and isOrigin() to judge values. check() then looks at how the options
// go together. The reason travels in error, which must come in empty, since check() takes any text
// in it for a failure.
std::optional<unsigned long> number(const std::string& text, unsigned long low, unsigned long high) {
  // Nine digits at most, so stoul cannot overflow or throw. The digit test also refuses the signs
  // and leading spaces stoul would accept.
  if (text.empty() || text.size() > 9 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  const unsigned long value = std::stoul(text);
  if (value < low || value > high) return std::nullopt;
  return value;
}

bool listenOn(const std::string& where, Options& options) {
  std::string address;
  std::string port;
  // For [::1]:8080 the "]:" is at 4: the address is the 3 characters from 1, "::1", and the port
  // starts at 6.
  if (!where.empty() && where.front() == '[') {
    const std::size_t close = where.find("]:");
    if (close == std::string::npos) return false;
    address = where.substr(1, close - 1);
    port = where.substr(close + 2);
  } else {
    // The last colon divides, so an address with colons but no brackets still loses only its final
    // part to the port.
    const std::size_t colon = where.rfind(':');
    if (colon == std::string::npos) return false;
    address = where.substr(0, colon);
    port = where.substr(colon + 1);
  }
  // Port 0 passes, which asks the system for any free port.
  const auto value = number(port, 0, std::numeric_limits<std::uint16_t>::max());
  if (address.empty() || !value) return false;
  options.address = address == "localhost" ? "127.0.0.1" : address;
  options.port = static_cast<std::uint16_t>(*value);
  return true;
}

// Only http and https in lower case pass, and no slash may follow the host, not even a trailing
// one. The host and port themselves are not checked.
bool isOrigin(const std::string& url) {
  const std::size_t scheme = url.find("://");
  if (scheme == std::string::npos || (url.substr(0, scheme) != "http" && url.substr(0, scheme) != "https")) {
    return false;
  }
  const std::string rest = url.substr(scheme + 3);
  return !rest.empty() && rest.find('/') == std::string::npos;
}

// One option with its value; false with the reason when it is wrong.
bool take(const std::string& option, const std::string& value, Options& o, std::string& error) {
  std::optional<unsigned long> n;
  if (option == "--listen") {
    if (listenOn(value, o)) return true;
    error = "--listen takes ADDRESS:PORT";
  } else if (option == "--users") {
    o.users = value;
    return true;
  } else if (option == "--trust-header") {
    o.trustHeader = value;
    // An empty value fails without a reason of its own; the line near the end supplies it.
    return !value.empty();
  } else if (option == "--admin") {
    if (isUserName(value)) {
      o.admins.push_back(value);
      return true;
    }
    error = "--admin takes a name";
  } else if (option == "--max" && (n = number(value, 1, 100000))) {
    o.maxInstances = *n;
    return true;
  } else if (option == "--per-person" && (n = number(value, 1, 1000))) {
    o.perPerson = *n;
    return true;
  } else if (option == "--idle" && (n = number(value, 1, 1000000))) {
    o.idleMinutes = static_cast<unsigned>(*n);
    return true;
  } else if (option == "--record" || option == "--run-dir" || option == "--name") {
    (option == "--record" ? o.record : option == "--name" ? o.name : o.runDir) = value;
    return !value.empty();
  } else if (option == "--proxy") {
    // Only parses the text and looks nothing up, so a host name is refused.
    boost::system::error_code failed;
    (void)boost::asio::ip::make_address(value, failed);
    if (!failed) {
      o.proxies.push_back(value);
      return true;
    }
    error = "--proxy takes an IPv4 or IPv6 address";
  } else if (option == "--origin") {
    if (isOrigin(value)) {
      o.origins.push_back(value);
      return true;
    }
    error = "--origin takes http://HOST[:PORT] or https://HOST[:PORT]";
  } else {
    error = option + " is no option, or its value is not one it takes: " + value;
  }
  if (error.empty()) error = option + " takes a value";
  return false;
}

bool check(Options& o, std::string& error) {
  // --hash serves nothing, so it needs neither a program nor a way to sign in.
  if (o.hash) return true;
  if (o.program.empty()) {
    error = "no program to serve: name it after --";
  } else if (o.users.empty() == o.trustHeader.empty()) {
    error = "one of --users FILE and --trust-header NAME is needed";
  } else if (!o.admins.empty() && o.trustHeader.empty()) {
    error = "--admin goes with --trust-header; the users file marks its admins";
  }
  return error.empty();
}

}  // namespace

std::optional<Options> parseOptions(const std::vector<std::string>& arguments, std::string& error) {
  Options o;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    if (a == "--") {
      // Taken as they stand, so the program may have options spelled like these.
      o.program.assign(arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1, arguments.end());
      break;
    }
    if (a == "--hash") {
      o.hash = true;
    } else if (a == "--secure-cookie") {
      o.secureCookie = true;
    } else if (i + 1 >= arguments.size()) {
      error = a + " takes a value, or is no option";
      return std::nullopt;
    } else if (!take(a, arguments[++i], o, error)) {
      if (error.empty()) error = a + " takes a value";
      return std::nullopt;
    }
  }
  if (!check(o, error)) return std::nullopt;
  return o;
}

}  // namespace serve
