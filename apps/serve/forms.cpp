// The sign-in form and the cookies.
#include "serve/forms.hpp"

#include <algorithm>

namespace serve {
namespace {

// Takes apart what a browser sends, as views into the caller's text until a form value has to be
// decoded. parseSignInForm cuts the body at '&' and '=' and passes the two wanted values to
// takeField, which decodes them with formDecode and hexValue; cookieValue cuts a header at ';' in
// the same manner. A repeated field or cookie gives no result rather than the first or last one.
// No state is kept between calls.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// One field of the form: the pair's value decoded into field, which must
// not have been given before.
bool takeField(std::string_view encoded, std::size_t longest, std::optional<std::string>& field) {
  // An empty value counts as given, so "user=&user=ann" is refused too.
  if (field) return false;
  field = formDecode(encoded);
  // The limit applies to the decoded text: "%41" counts as one character.
  return field && field->size() <= longest;
}

}  // namespace

std::optional<std::string> formDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      c = ' ';
    } else if (c == '%') {
      // Both digits must be there: "%4" has i + 2 = 2 and size 2, and is refused.
      if (i + 2 >= text.size()) return std::nullopt;
      const int high = hexValue(text[i + 1]);
      const int low = hexValue(text[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      // "%2F" gives 2 and 15, so 2 << 4 | 15 = 47, which is '/'.
      c = static_cast<char>(high << 4 | low);
      i += 2;
    }
    // Tested after decoding, so it catches "%00" as well as a raw NUL.
    if (c == '\0') return std::nullopt;
    out.push_back(c);
  }
  return out;
}

std::optional<SignInForm> parseSignInForm(std::string_view body) {
  if (body.size() > kMaxFormBody) return std::nullopt;
  std::optional<std::string> user;
  std::optional<std::string> password;
  while (!body.empty()) {
    const std::size_t end = body.find('&');
    const std::string_view pair = body.substr(0, end);
    // Without a further '&' the body must be emptied here: npos + 1 wraps to 0, and the loop would
    // never end.
    body = end == std::string_view::npos ? std::string_view{} : body.substr(end + 1);
    const std::size_t equals = pair.find('=');
    const std::string_view key = pair.substr(0, equals);
    const std::string_view value = equals == std::string_view::npos ? std::string_view{} : pair.substr(equals + 1);
    if (key == "user") {
      if (!takeField(value, kMaxUserName, user)) return std::nullopt;
    } else if (key == "password") {
      if (!takeField(value, kMaxPassword, password)) return std::nullopt;
    }
  }
  // Empty values pass; an empty name is left for isUserName to refuse.
  if (!user || !password) return std::nullopt;
  return SignInForm{std::move(*user), std::move(*password)};
}

// The result points into header and lasts no longer than its text.
std::optional<std::string_view> cookieValue(std::string_view header, std::string_view name) {
  std::optional<std::string_view> found;
  while (!header.empty()) {
    const std::size_t end = header.find(';');
    const std::string_view pair = trimmed(header.substr(0, end));
    header = end == std::string_view::npos ? std::string_view{} : header.substr(end + 1);
    const std::size_t equals = pair.find('=');
    if (equals == std::string_view::npos || trimmed(pair.substr(0, equals)) != name) continue;
    if (found) return std::nullopt;
    std::string_view value = trimmed(pair.substr(equals + 1));
    // The size test keeps a lone quote, which is both front and back, from making size - 2 wrap.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    found = value;
  }
  return found;
}

bool isUserName(std::string_view name) {
  if (name.empty() || name.size() > kMaxUserName || name.front() == '.' || name.front() == '-') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-' || c == '@';
  });
}

}  // namespace serve
