// What a browser sends fieldbox-serve besides the page's messages: the
// sign-in form's body and the Cookie header. Pure functions, fuzzed, so
// that no request can make them read past what they are given.
#ifndef FIELDBOX_APPS_SERVE_FORMS_HPP
#define FIELDBOX_APPS_SERVE_FORMS_HPP

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace serve {

inline constexpr std::size_t kMaxFormBody = 4096;
inline constexpr std::size_t kMaxUserName = 64;
inline constexpr std::size_t kMaxPassword = 1024;

// application/x-www-form-urlencoded text decoded: %XX escapes and '+' for
// a space. None for an escape cut short or not in hex, or a NUL byte.
std::optional<std::string> formDecode(std::string_view text);

struct SignInForm {
  std::string user;
  std::string password;
};

// The fields user and password of a sign-in form. None when either is
// missing, given twice or too long, or the body is badly encoded or too
// large; other fields are set aside.
std::optional<SignInForm> parseSignInForm(std::string_view body);

// The value of the cookie called name in a Cookie header ("a=1; b=2"), or
// none when it is missing or given twice (a cookie set by a neighbouring
// site beside the real one is not taken for it).
std::optional<std::string_view> cookieValue(std::string_view header, std::string_view name);

// A person's name as it may stand in the environment, a file name and a
// page: 1 to kMaxUserName letters, digits, '.', '_', '-' and '@', not
// starting with '.' or '-'.
bool isUserName(std::string_view name);

}  // namespace serve

#endif  // FIELDBOX_APPS_SERVE_FORMS_HPP
