// Who may sign in: a file of lines "name:hash" or "name:hash:admin", the
// hash as crypt(3) makes it (libxcrypt; yescrypt unless the file says
// otherwise through its hashes), "#" starting a comment. It is read again
// at each sign-in, so a person added or removed counts at once.
#ifndef FIELDBOX_APPS_SERVE_USERS_HPP
#define FIELDBOX_APPS_SERVE_USERS_HPP

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace serve {

struct User {
  std::string name;
  std::string hash;
  bool admin = false;
};

// The users of a file's text; false with the first faulty line named.
bool parseUsers(std::string_view text, std::vector<User>& users, std::string& error);
bool readUsers(const std::string& path, std::vector<User>& users, std::string& error);

// Whether password is the one hash was made from. A name with no user is
// checked against a hash of the same kind all the same, so that the time
// taken does not tell which names exist.
bool passwordMatches(std::string_view password, const std::string& hash);
bool anyPasswordMatches(std::string_view password);  // the stand-in: always false, in the same time

// A new hash of password with a fresh salt, in the library's default
// method (yescrypt); empty, with the reason, when crypt(3) fails.
std::string hashPassword(std::string_view password, std::string& error);

}  // namespace serve

#endif  // FIELDBOX_APPS_SERVE_USERS_HPP
