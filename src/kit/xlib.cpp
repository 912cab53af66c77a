// Xlib's calls, resolved once.
#include "kit/xlib.hpp"

#if FIELDBOX_HAVE_X11
#include "kit/run_time_library.hpp"

namespace fieldbox::kit {
namespace {

constexpr RunTimeLibrary kXlib = {"libX11.so.6", kX11LibraryVariable, "libx11-6",
                                  "the window's guard and clipboard and the display's lock lights need Xlib"};

struct Loaded {
  Xlib calls{};
  std::string error;
  bool ready = false;
};

// Opens the library and looks up each call by name, writing its address into the matching member.
// ready turns true only when no fault is reported, so xlib() never hands out a partly filled
// table.
Loaded load() {
  Loaded loaded;
  void* library = openLibrary(kXlib, loaded.error);
  if (library == nullptr) return loaded;
  Xlib& x = loaded.calls;
  CallResolver get(library);
  get("XOpenDisplay", x.openDisplay);
  get("XCloseDisplay", x.closeDisplay);
  get("XSetErrorHandler", x.setErrorHandler);
  get("XDefaultRootWindow", x.defaultRootWindow);
  get("XCreateSimpleWindow", x.createSimpleWindow);
  get("XDestroyWindow", x.destroyWindow);
  get("XInternAtom", x.internAtom);
  get("XSelectInput", x.selectInput);
  get("XConvertSelection", x.convertSelection);
  get("XGetSelectionOwner", x.getSelectionOwner);
  get("XGetWindowProperty", x.getWindowProperty);
  get("XPending", x.pending);
  get("XNextEvent", x.nextEvent);
  get("XConnectionNumber", x.connectionNumber);
  get("XFlush", x.flush);
  get("XFree", x.free);
  get("XkbGetNamedIndicator", x.getNamedIndicator);
  get("XkbGetIndicatorState", x.getIndicatorState);
  loaded.error = get.fault(kXlib);
  loaded.ready = loaded.error.empty();
  return loaded;
}

}  // namespace

const Xlib* xlib(std::string& error) {
  // A function-local static is initialised once even when threads race here, and the outcome is
  // kept: after a failure, later calls give the same error without trying again.
  static const Loaded loaded = load();
  if (!loaded.ready) {
    error = loaded.error;
    return nullptr;
  }
  // The table is static, so the pointer outlives the call; error is left untouched on success.
  return &loaded.calls;
}

}  // namespace fieldbox::kit
#endif  // FIELDBOX_HAVE_X11
