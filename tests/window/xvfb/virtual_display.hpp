// A virtual X display of the test's own (Xvfb on the first free display
// number, which the server picks itself, so that tests running side by
// side never share one), a look at its windows through Xlib, and the
// xdotool that types and clicks into them.
#ifndef FIELDBOX_TESTS_WINDOW_XVFB_VIRTUAL_DISPLAY_HPP
#define FIELDBOX_TESTS_WINDOW_XVFB_VIRTUAL_DISPLAY_HPP

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fieldbox/kit/screen_image.hpp"

namespace fieldbox::window::test {

class VirtualDisplay {
 public:
  VirtualDisplay() = default;
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;
  ~VirtualDisplay() { stop(); }

  // False, with the reason, when Xvfb is missing or does not start.
  bool start(std::string& error);
  void stop();
  const std::string& name() const { return name_; }  // ":N"

  // Its own Xlib connection, for looking at windows as the server has them.
  bool connect(std::string& error);
  // The window's pixels as the X server holds them.
  bool capture(unsigned long window, kit::PixelBuffer& out) const;
  // A top-level window whose _NET_WM_PID is pid, or 0.
  unsigned long windowOf(pid_t pid) const;
  bool exists(unsigned long window) const;
  // What a window manager sends when the user closes a window.
  void requestClose(unsigned long window) const;

 private:
  pid_t server_ = -1;
  std::string name_;
  void* display_ = nullptr;  // Display*
};

// The X window of an SDL window of this process, or 0.
unsigned long x11Window(std::uint32_t sdlWindowId);
// Sends a message, on SDL's own connection, to a window that is gone, as
// SDL's wake-up can; false when the window is no X11 window.
bool sendToMissingWindow(std::uint32_t sdlWindowId);
// Xlib's own handler, which ends the process on any error, for a test that
// must show what a program without a handler of its own gets; and back.
void* useDefaultXErrors();
void restoreXErrors(void* handler);

// Runs a program with DISPLAY set to display, waits for it, and gives its
// exit status (-1 when it could not run).
int runWith(const std::string& display, const std::vector<std::string>& command);
// Starts one without waiting, its standard error to errorFile when one is
// named, with the variables of environment ("NAME=value") added; its pid,
// or -1. Each program started (Xvfb too) gets a home and XDG folders of its
// own, empty.
pid_t spawnWith(const std::string& display, const std::vector<std::string>& command, const std::string& errorFile = {},
                const std::vector<std::string>& environment = {});
// Waits up to seconds for pid to end; its wait status, or -1 when it is
// still running (it is then killed).
int waitFor(pid_t pid, double seconds);

}  // namespace fieldbox::window::test

#endif  // FIELDBOX_TESTS_WINDOW_XVFB_VIRTUAL_DISPLAY_HPP
