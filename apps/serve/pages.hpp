// The HTML fieldbox-serve writes itself: the sign-in form, the program's
// page (the library's script draws the screen in it), the list of
// instances for admins, and the notices. Everything a person or a program
// named is escaped.
#ifndef FIELDBOX_APPS_SERVE_PAGES_HPP
#define FIELDBOX_APPS_SERVE_PAGES_HPP

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace serve {

std::string escapeHtml(std::string_view text);

// The style sheet of these pages, beside the library's page.css.
extern const char* const kStyle;

std::string signInPage(std::string_view notice);
struct ProgramPageLinks {
  std::uint64_t instance = 0;
  bool watching = false;  // an admin's watch: no taking over
  bool admin = false;
  bool another = false;  // the person may start another instance
};
std::string programPage(std::string_view person, std::string_view program, const ProgramPageLinks& links);
std::string noticePage(std::string_view title, std::string_view text, bool signOut);

struct InstanceRow {
  std::uint64_t id = 0;
  std::string person;
  std::string program;
  std::string started;
  std::string idle;
  std::size_t watchers = 0;
};
std::string listPage(const std::vector<InstanceRow>& rows);

}  // namespace serve

#endif  // FIELDBOX_APPS_SERVE_PAGES_HPP
