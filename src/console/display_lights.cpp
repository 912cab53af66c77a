// The X display's lock lights through XKB, from libX11 opened at run time.
#include "display_lights.hpp"

#include <dlfcn.h>

#include <cstdlib>

namespace fieldbox::console {

// libX11's few functions used here, by their C signatures: a display is an
// opaque pointer, an atom an unsigned long, a Bool an int.
struct DisplayLights::Library {
  void* (*openDisplay)(const char*);
  int (*closeDisplay)(void*);
  unsigned long (*internAtom)(void*, const char*, int);
  int (*getNamedIndicator)(void*, unsigned long, int*, int*, void*, int*);
  int (*getIndicatorState)(void*, unsigned int, unsigned int*);
};

namespace {

// XKB's name for the core keyboard, and the success status.
constexpr unsigned int kCoreKeyboard = 0x0100;
constexpr int kSuccess = 0;
constexpr std::uint8_t kScrollLight = 0x01;
constexpr std::uint8_t kNumLight = 0x02;
constexpr std::uint8_t kCapsLight = 0x04;

template <typename Function>
bool resolve(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(::dlsym(library, name));
  return function != nullptr;
}

// Opened once and kept: closing libX11 under a live display is unsafe.
const DisplayLights::Library* library() {
  static const DisplayLights::Library* loaded = []() -> const DisplayLights::Library* {
    void* handle = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return nullptr;
    static DisplayLights::Library functions{};
    const bool complete = resolve(handle, "XOpenDisplay", functions.openDisplay) &&
                          resolve(handle, "XCloseDisplay", functions.closeDisplay) &&
                          resolve(handle, "XInternAtom", functions.internAtom) &&
                          resolve(handle, "XkbGetNamedIndicator", functions.getNamedIndicator) &&
                          resolve(handle, "XkbGetIndicatorState", functions.getIndicatorState);
    return complete ? &functions : nullptr;
  }();
  return loaded;
}

bool set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0';
}

}  // namespace

std::unique_ptr<DisplayLights> DisplayLights::open() {
  // A multiplexer's programs may live on after the display has gone, and
  // libX11 ends the process when its display goes.
  if (!set("DISPLAY") || !set("WINDOWID") || set("TMUX") || set("STY")) return nullptr;
  const Library* functions = library();
  if (functions == nullptr) return nullptr;
  void* display = functions->openDisplay(nullptr);
  if (display == nullptr) return nullptr;
  std::unique_ptr<DisplayLights> lights(new DisplayLights(*functions, display));
  const auto indicator = [&](const char* name) {
    const unsigned long atom = functions->internAtom(display, name, 1);
    int index = -1;
    if (atom == 0 || functions->getNamedIndicator(display, atom, &index, nullptr, nullptr, nullptr) == 0) return -1;
    return index;
  };
  lights->scroll_ = indicator("Scroll Lock");
  lights->num_ = indicator("Num Lock");
  lights->caps_ = indicator("Caps Lock");
  if (lights->num_ < 0 && lights->caps_ < 0) return nullptr;
  return lights;
}

DisplayLights::DisplayLights(const Library& library, void* display) : library_(library), display_(display) {}

DisplayLights::~DisplayLights() { library_.closeDisplay(display_); }

std::optional<std::uint8_t> DisplayLights::read() {
  unsigned int state = 0;
  if (library_.getIndicatorState(display_, kCoreKeyboard, &state) != kSuccess) return std::nullopt;
  const auto lit = [&](int index) { return index >= 0 && index < 32 && (state & (1U << index)) != 0; };
  return static_cast<std::uint8_t>((lit(scroll_) ? kScrollLight : 0) | (lit(num_) ? kNumLight : 0) |
                                   (lit(caps_) ? kCapsLight : 0));
}

}  // namespace fieldbox::console
