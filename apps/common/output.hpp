// What the programs write to their two streams. A message on standard
// error is sent and forgotten: there is nowhere left to report that it was
// lost. Standard output carries a program's result, so a program ends
// through finishOutput, which fails the run when any of it was lost (a
// full disk, a closed pipe).
#ifndef FIELDBOX_APPS_COMMON_OUTPUT_HPP
#define FIELDBOX_APPS_COMMON_OUTPUT_HPP

#include <cstdarg>
#include <cstdio>
#include <string>

namespace apps {

// printf to standard error.
__attribute__((format(printf, 1, 2))) inline void complain(const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  (void)std::vfprintf(stderr, format, arguments);
  va_end(arguments);
}

// printf into a string of whatever length the text needs.
__attribute__((format(printf, 1, 2))) inline std::string formatted(const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  std::va_list again;
  va_copy(again, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, arguments);
  va_end(arguments);
  std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  if (length > 0) (void)std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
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
