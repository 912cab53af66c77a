// Kept apart from the tests: SDL's window-system header brings in Xlib's
// macros, which clash with GoogleTest's names.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include "virtual_display.hpp"

namespace fieldbox::window::test {

unsigned long x11Window(std::uint32_t sdlWindowId) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  SDL_Window* window = SDL_GetWindowFromID(sdlWindowId);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return 0;
  }
  return info.info.x11.window;
}

void* useDefaultXErrors() { return reinterpret_cast<void*>(XSetErrorHandler(nullptr)); }

void restoreXErrors(void* handler) { XSetErrorHandler(reinterpret_cast<XErrorHandler>(handler)); }

bool sendToMissingWindow(std::uint32_t sdlWindowId) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  SDL_Window* window = SDL_GetWindowFromID(sdlWindowId);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return false;
  }
  Display* display = info.info.x11.display;
  // A window of this connection's own that it destroys, so the id is gone.
  const Window gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  XDestroyWindow(display, gone);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = gone;
  event.xclient.format = 32;
  XSendEvent(display, gone, False, NoEventMask, &event);
  XSync(display, False);
  return true;
}

}  // namespace fieldbox::window::test
