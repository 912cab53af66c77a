// Xlib, opened once for the process when a front end first needs the X
// display itself (the window's guard against a stale message and its
// clipboard, the terminal's view of the lock lights) and kept: closing it
// under a live display is unsafe. Through the one run-time loader, so
// FIELDBOX_X11_LIBRARY names another file for every use. Xlib's macros
// clash with ordinary names: only the few sources that talk to X include
// this.
#ifndef FIELDBOX_SRC_KIT_XLIB_HPP
#define FIELDBOX_SRC_KIT_XLIB_HPP

#if FIELDBOX_HAVE_X11
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <string>

namespace fieldbox::kit {

inline constexpr const char* kX11LibraryVariable = "FIELDBOX_X11_LIBRARY";

struct Xlib {
  decltype(&XOpenDisplay) openDisplay;
  decltype(&XCloseDisplay) closeDisplay;
  decltype(&XSetErrorHandler) setErrorHandler;
  decltype(&XDefaultRootWindow) defaultRootWindow;
  decltype(&XCreateSimpleWindow) createSimpleWindow;
  decltype(&XDestroyWindow) destroyWindow;
  decltype(&XInternAtom) internAtom;
  decltype(&XSelectInput) selectInput;
  decltype(&XConvertSelection) convertSelection;
  decltype(&XGetSelectionOwner) getSelectionOwner;
  decltype(&XGetWindowProperty) getWindowProperty;
  decltype(&XPending) pending;
  decltype(&XNextEvent) nextEvent;
  decltype(&XConnectionNumber) connectionNumber;
  decltype(&XFlush) flush;
  decltype(&XFree) free;
  decltype(&XkbGetNamedIndicator) getNamedIndicator;
  decltype(&XkbGetIndicatorState) getIndicatorState;
};

// The calls, or null with the reason (the library cannot be loaded, or
// lacks one of them), asked once and kept.
const Xlib* xlib(std::string& error);

}  // namespace fieldbox::kit

#endif  // FIELDBOX_HAVE_X11
#endif  // FIELDBOX_SRC_KIT_XLIB_HPP
