// Xlib is kept to this file: its macros clash with ordinary names.
#include "x11_errors.hpp"

#if FIELDBOX_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace fieldbox::window {
namespace {

XErrorHandler previous = nullptr;

int passStaleWakeUp(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return previous != nullptr ? previous(display, error) : 0;
}

}  // namespace

void passStaleWakeUps() {
  const XErrorHandler current = XSetErrorHandler(passStaleWakeUp);
  if (current != passStaleWakeUp) previous = current;
}

}  // namespace fieldbox::window
#else
namespace fieldbox::window {
void passStaleWakeUps() {}
}  // namespace fieldbox::window
#endif
