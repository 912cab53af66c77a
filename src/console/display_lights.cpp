// The X display's lock lights through XKB, with the kit's Xlib.
#include "console/display_lights.hpp"

#include <cstdlib>
#include <string>

#include "kit/xlib.hpp"

namespace fieldbox::console {

#if FIELDBOX_HAVE_X11
namespace {

// A variable set to the empty string counts as unset.
bool set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0';
}

// The bits read() returns, the same values InputTranslator::followConsoleLocks tests.
constexpr std::uint8_t kScrollLight = 0x01;
constexpr std::uint8_t kNumLight = 0x02;
constexpr std::uint8_t kCapsLight = 0x04;

}  // namespace

std::unique_ptr<DisplayLights> DisplayLights::open() {
  // A multiplexer's programs may live on after the display has gone, and
  // libX11 ends the process when its display goes.
  if (!set("DISPLAY") || !set("WINDOWID") || set("TMUX") || set("STY")) return nullptr;
  std::string ignored;
  const kit::Xlib* x = kit::xlib(ignored);
  if (x == nullptr) return nullptr;
  Display* display = x->openDisplay(nullptr);
  if (display == nullptr) return nullptr;
  // From here the object owns the connection, so a later return of null closes it through the
  // destructor.
  std::unique_ptr<DisplayLights> lights(new DisplayLights(display));
  const auto indicator = [&](const char* name) {
    // True asks only for an atom that already exists; a name the server does not know gives None,
    // and the light stays at -1.
    const Atom atom = x->internAtom(display, name, True);
    int index = -1;
    if (atom == None || x->getNamedIndicator(display, atom, &index, nullptr, nullptr, nullptr) == False) return -1;
    return index;
  };
  lights->scroll_ = indicator("Scroll Lock");
  lights->num_ = indicator("Num Lock");
  lights->caps_ = indicator("Caps Lock");
  // A Scroll Lock light alone is not enough to keep the connection.
  if (lights->num_ < 0 && lights->caps_ < 0) return nullptr;
  return lights;
}

DisplayLights::DisplayLights(void* display) : display_(display) {}

DisplayLights::~DisplayLights() {
  std::string ignored;
  if (const kit::Xlib* x = kit::xlib(ignored)) x->closeDisplay(static_cast<Display*>(display_));
}

// An empty result means the state could not be read, which differs from 0, all three lights off.
std::optional<std::uint8_t> DisplayLights::read() {
  std::string ignored;
  const kit::Xlib* x = kit::xlib(ignored);
  unsigned int state = 0;
  if (x == nullptr || x->getIndicatorState(static_cast<Display*>(display_), XkbUseCoreKbd, &state) != Success) {
    return std::nullopt;
  }
  // The range check comes before the shift, which is undefined for -1 or for 32 and up. With Caps
  // at 0, Num at 1 and Scroll at 2, a state of 0x3 returns 0x06.
  const auto lit = [&](int index) { return index >= 0 && index < 32 && (state & (1U << index)) != 0; };
  return static_cast<std::uint8_t>((lit(scroll_) ? kScrollLight : 0) | (lit(num_) ? kNumLight : 0) |
                                   (lit(caps_) ? kCapsLight : 0));
}

#else

// Built without Xlib's headers: no display's lights.
std::unique_ptr<DisplayLights> DisplayLights::open() { return nullptr; }
// With open() returning null no object is made here; these definitions let the class link.
DisplayLights::DisplayLights(void* display) : display_(display) {}
DisplayLights::~DisplayLights() = default;
std::optional<std::uint8_t> DisplayLights::read() { return std::nullopt; }

#endif

}  // namespace fieldbox::console
