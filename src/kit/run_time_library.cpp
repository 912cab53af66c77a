/*
 * Opens shared libraries at run time, looks up their calls by name and words the failures. The
 * handle from openLibrary goes to a CallResolver; fault is read after the last lookup, since it
 * reports only what was asked for so far.
 */
#include "kit/run_time_library.hpp"

#include <dlfcn.h>

#include <cstdlib>

namespace fieldbox::kit {

void* openLibrary(const RunTimeLibrary& library, std::string& error) {
  const char* chosen = std::getenv(library.variable);
  // A variable set to an empty string counts as unset.
  const bool overridden = chosen != nullptr && *chosen != '\0';
  const char* file = overridden ? chosen : library.soname;
  void* handle = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (handle != nullptr) return handle;
  const char* reason = ::dlerror();
  // dlerror's reason names the file.
  error = std::string("fieldbox: ") + library.needs + ", which cannot be loaded (" +
          (overridden ? std::string(library.variable) + ": " : std::string()) + (reason != nullptr ? reason : file) +
          "); install Debian's package " + library.package;
  return nullptr;
}

void* CallResolver::find(const char* symbol) {
  void* address = ::dlsym(library_, symbol);
  // Later misses do not replace the first name.
  if (address == nullptr && missing_.empty()) missing_ = symbol;
  return address;
}

std::string CallResolver::fault(const RunTimeLibrary& library) const {
  if (missing_.empty()) return {};
  return std::string("fieldbox: ") + library.needs + ", and the library loaded for it has no " + missing_ +
         "; install Debian's package " + library.package;
}

}  // namespace fieldbox::kit
