// The options every program takes, read the same way everywhere: --help
// prints the usage on standard output and ends with status 0, --version
// prints the program's name and the library's version and ends with 0; a
// bad option or argument is told on standard error with the usage, and
// the program ends with status 2.
#ifndef FIELDBOX_APPS_COMMON_OPTIONS_HPP
#define FIELDBOX_APPS_COMMON_OPTIONS_HPP

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "common/output.hpp"

#ifndef FIELDBOX_VERSION
#define FIELDBOX_VERSION "unknown"
#endif

namespace apps {

struct Program {
  const char* name;   // "fieldbox-sound"
  const char* usage;  // the whole usage text, ending in a newline
};

// --help or --version: the status to end with now; anything else: none.
inline std::optional<int> standardOption(const Program& program, std::string_view arg) {
  if (arg == "--help" || arg == "-h") {
    (void)std::fputs(program.usage, stdout);
    return finishOutput(0);
  }
  if (arg == "--version") {
    (void)std::printf("%s %s\n", program.name, FIELDBOX_VERSION);
    return finishOutput(0);
  }
  return std::nullopt;
}

// A bad command line: what is wrong, then the usage, on standard error.
inline int badUsage(const Program& program, const std::string& why) {
  complain("%s: %s\n\n%s", program.name, why.c_str(), program.usage);
  return 2;
}

}  // namespace apps

#endif  // FIELDBOX_APPS_COMMON_OPTIONS_HPP
