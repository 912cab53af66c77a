// Xlib is kept to this file: its macros clash with ordinary names. It is
// the copy SDL's X11 video has opened, reached by the same soname.
#include "window/x11_errors.hpp"

#if FIELDBOX_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <string>

#include "kit/run_time_library.hpp"

namespace fieldbox::window {
namespace {

constexpr kit::RunTimeLibrary kXlib = {"libX11.so.6", "FIELDBOX_X11_LIBRARY", "libx11-6",
                                       "the window's guard against a stale X message needs Xlib"};

XErrorHandler previous = nullptr;

int passStaleWakeUp(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return previous != nullptr ? previous(display, error) : 0;
}

decltype(&XSetErrorHandler) setErrorHandler() {
  static const auto call = []() -> decltype(&XSetErrorHandler) {
    std::string ignored;
    void* library = kit::openLibrary(kXlib, ignored);
    if (library == nullptr) return nullptr;
    decltype(&XSetErrorHandler) function = nullptr;
    kit::CallResolver get(library);
    get("XSetErrorHandler", function);
    return function;
  }();
  return call;
}

}  // namespace

void passStaleWakeUps() {
  const auto set = setErrorHandler();
  if (set == nullptr) return;
  const XErrorHandler current = set(passStaleWakeUp);
  if (current != passStaleWakeUp) previous = current;
}

}  // namespace fieldbox::window
#else
namespace fieldbox::window {
void passStaleWakeUps() {}
}  // namespace fieldbox::window
#endif
