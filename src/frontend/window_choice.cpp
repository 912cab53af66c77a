#include "frontend/window_choice.hpp"

#if FIELDBOX_HAVE_SDL
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "fieldbox/window/sdl_audio_sink.hpp"
#include "fieldbox/window/window_host.hpp"
#include "window/sdl_library.hpp"
#endif

namespace fieldbox::frontend {

#if FIELDBOX_HAVE_SDL

namespace {

// A variable that is set but empty counts as not named.
bool named(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

}  // namespace

bool windowCanOpen() {
  if (!named("DISPLAY") && !named("WAYLAND_DISPLAY")) return false;
  std::string ignored;
  return window::sdlLibrary(ignored) != nullptr;
}

std::unique_ptr<FrontEnd> makeWindow(std::string& error) {
  (void)error;
  std::string unknown;
  auto host = std::make_unique<window::WindowHost>(window::windowOptionsFromEnvironment(unknown));
  if (!unknown.empty()) (void)std::fprintf(stderr, "%s\n", unknown.c_str());
  return host;
}

std::unique_ptr<AudioSink> openWindowSound() {
  auto sink = std::make_unique<window::SdlAudioSink>();
  if (!sink->playing()) return nullptr;
  return sink;
}

#else

bool windowCanOpen() { return false; }

std::unique_ptr<FrontEnd> makeWindow(std::string& error) {
  error =
      "the window front end is not part of this build (SDL 2's headers, Debian's libsdl2-dev, were missing when it "
      "was built)";
  return nullptr;
}

std::unique_ptr<AudioSink> openWindowSound() { return nullptr; }

#endif

}  // namespace fieldbox::frontend
