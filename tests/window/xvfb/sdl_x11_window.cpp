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

}  // namespace fieldbox::window::test
