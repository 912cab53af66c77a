// The copy of Xlib SDL's X11 video has opened, reached by the same soname
// through the kit's one table of its calls.
#include "window/x11_errors.hpp"

#if FIELDBOX_HAVE_X11
#include <X11/Xproto.h>

#include <string>

#include "kit/xlib.hpp"

namespace fieldbox::window {
namespace {

XErrorHandler previous = nullptr;

int passStaleWakeUp(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return previous != nullptr ? previous(display, error) : 0;
}

}  // namespace

void passStaleWakeUps() {
  std::string ignored;
  const kit::Xlib* x = kit::xlib(ignored);
  if (x == nullptr) return;
  const XErrorHandler current = x->setErrorHandler(passStaleWakeUp);
  if (current != passStaleWakeUp) previous = current;
}

}  // namespace fieldbox::window
#else
namespace fieldbox::window {
void passStaleWakeUps() {}
}  // namespace fieldbox::window
#endif
