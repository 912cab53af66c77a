// The libraries the front ends call (SDL 2, libpng, Xlib, ALSA)
// are opened by their sonames the first time they are needed instead of
// being linked, so the library loads and runs on a machine that lacks
// them: only the window, or the screenshot, is refused then, with the
// Debian package to install. Their headers are needed at build time only.
//
// Each library is a table of the few calls made, resolved once for the
// process and kept for its life (a worker thread may be inside it at
// exit). A variable of the environment may name another file to open in
// place of the soname, for a test or an unusual installation.
#ifndef FIELDBOX_SRC_KIT_RUN_TIME_LIBRARY_HPP
#define FIELDBOX_SRC_KIT_RUN_TIME_LIBRARY_HPP

#include <string>

namespace fieldbox::kit {

struct RunTimeLibrary {
  const char* soname;
  const char* variable;  // names a file to open instead
  const char* package;   // the Debian package that installs the soname
  const char* needs;     // what cannot be had without it: "the window needs SDL 2"
};

// The library opened, or null with a message that names the file, why it
// did not open and the package to install.
void* openLibrary(const RunTimeLibrary& library, std::string& error);

// Resolves the calls of a table one after another and keeps the first
// that the library lacks.
class CallResolver {
 public:
  explicit CallResolver(void* library) : library_(library) {}

  template <typename Function>
  void operator()(const char* symbol, Function& function) {
    function = reinterpret_cast<Function>(find(symbol));
  }

  // The message for a library that lacks a call, or empty when it has them all.
  std::string fault(const RunTimeLibrary& library) const;

 private:
  void* find(const char* symbol);

  void* library_;
  std::string missing_;
};

}  // namespace fieldbox::kit

#endif  // FIELDBOX_SRC_KIT_RUN_TIME_LIBRARY_HPP
