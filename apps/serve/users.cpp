// The users file and crypt(3).
#include "serve/users.hpp"

#include <crypt.h>

#include <array>
#include <fstream>
#include <memory>
#include <sstream>

#include "serve/forms.hpp"

namespace serve {
namespace {

// Constant-time equality of two hashes.
bool sameText(std::string_view a, std::string_view b) {
  // Only a difference in length ends the comparison early; where the first differing byte lies
  // does not show in the time.
  if (a.size() != b.size()) return false;
  unsigned difference = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // A byte pair that differs leaves a bit set for good: 'a' against 'b' ors in 3, and no later
    // equal pair can clear it.
    difference |= static_cast<unsigned>(static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i]));
  }
  return difference == 0;
}

// The hash is made on the first call and kept, so later calls cost no hashing here.
const std::string& standIn() {
  static const std::string hash = [] {
    std::string ignored;
    return hashPassword("a password nobody has", ignored);
  }();
  return hash;
}

}  // namespace

bool parseUsers(std::string_view text, std::vector<User>& users, std::string& error) {
  users.clear();
  std::size_t number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The rest is cut off before the line is trimmed; without a newline it becomes empty, which
    // ends the loop after this last line.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    const std::size_t first = line.find(':');
    const std::size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
    User user;
    user.name = std::string(line.substr(0, first));
    // In "ann:$abc:admin" the colons are at 3 and 8, so the hash is the 4 characters from 4. With
    // no colon, first + 1 wraps to 0 and the whole line is taken, for the check below to refuse.
    user.hash = std::string(line.substr(first + 1, second == std::string_view::npos ? second : second - first - 1));
    const std::string_view mark = second == std::string_view::npos ? std::string_view{} : line.substr(second + 1);
    user.admin = mark == "admin";
    if (first == std::string_view::npos || !isUserName(user.name) || user.hash.size() < 2 || user.hash.front() != '$' ||
        (!mark.empty() && !user.admin)) {
      // Blank and comment lines are counted too, so the number is the one an editor shows. The
      // users read before this line stay in the vector.
      error = "line " + std::to_string(number) + " is not name:hash or name:hash:admin";
      return false;
    }
    users.push_back(std::move(user));
  }
  return true;
}

bool readUsers(const std::string& path, std::vector<User>& users, std::string& error) {
  std::ifstream file(path);
  if (!file) {
    error = "cannot read " + path;
    return false;
  }
  std::ostringstream text;
  text << file.rdbuf();
  if (!parseUsers(text.str(), users, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

bool passwordMatches(std::string_view password, const std::string& hash) {
  // make_unique zeroes the structure, which crypt_r needs before its first use.
  auto data = std::make_unique<crypt_data>();
  const std::string given(password);
  // The stored hash serves as the setting: crypt_r takes the method, cost and salt from its front.
  const char* made = crypt_r(given.c_str(), hash.c_str(), data.get());
  // crypt_r gives a string starting with '*' on failure, never the hash.
  return made != nullptr && made[0] != '*' && sameText(made, hash);
}

bool anyPasswordMatches(std::string_view password) {
  (void)passwordMatches(password, standIn());
  return false;
}

std::string hashPassword(std::string_view password, std::string& error) {
  std::array<char, CRYPT_GENSALT_OUTPUT_SIZE> salt{};
  // The null prefix picks the default method, the count 0 its default cost, and the null bytes the
  // system's random source.
  if (crypt_gensalt_rn(nullptr, 0, nullptr, 0, salt.data(), static_cast<int>(salt.size())) == nullptr) {
    error = "crypt_gensalt found no random bytes or no default method";
    return {};
  }
  auto data = std::make_unique<crypt_data>();
  const std::string given(password);
  const char* made = crypt_r(given.c_str(), salt.data(), data.get());
  if (made == nullptr || made[0] == '*') {
    error = "crypt(3) could not hash the password";
    return {};
  }
  // The text lies inside data, so it is copied into the returned string before data is freed.
  return made;
}

}  // namespace serve
