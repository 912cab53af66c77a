// What the programs write to their two streams. A message on standard
// error is sent and forgotten: there is nowhere left to report that it was
// lost. Standard output carries a program's result, so a program ends
// through finishOutput, which fails the run when any of it was lost (a
// full disk, a closed pipe).
#ifndef FIELDBOX_APPS_COMMON_OUTPUT_HPP
#define FIELDBOX_APPS_COMMON_OUTPUT_HPP

#include <cstdio>
#include <string>

namespace apps {

// printf to standard error.
template <typename... Arguments>
void complain(const char* format, Arguments... arguments) {
  if constexpr (sizeof...(Arguments) == 0) {
    (void)std::fputs(format, stderr);  // a plain message: nothing in it is a conversion
  } else {
    (void)std::fprintf(stderr, format, arguments...);
  }
}

// printf into a string of whatever length the text needs.
template <typename... Arguments>
std::string formatted(const char* format, Arguments... arguments) {
  const int length = std::snprintf(nullptr, 0, format, arguments...);
  std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  if (length > 0) (void)std::snprintf(text.data(), text.size() + 1, format, arguments...);
  return text;
}

// The exit status of a program whose result went to standard output.
inline int finishOutput(int status) {
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    complain("fieldbox: writing standard output failed\n");
    return status == 0 ? 1 : status;
  }
  return status;
}

}  // namespace apps

#endif  // FIELDBOX_APPS_COMMON_OUTPUT_HPP
