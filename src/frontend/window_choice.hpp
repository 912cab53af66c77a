// The window as one of the default machine's front ends. Kept apart from
// the other front ends so that a build without the window (no SDL headers)
// has the same choice, which then says so.
#ifndef FIELDBOX_SRC_FRONTEND_WINDOW_CHOICE_HPP
#define FIELDBOX_SRC_FRONTEND_WINDOW_CHOICE_HPP

#include <memory>
#include <string>

#include "fieldbox/emulated/audio.hpp"
#include "fieldbox/emulated_pc.hpp"
#include "fieldbox/host.hpp"

namespace fieldbox::frontend {

// Whether the automatic choice takes the window: a display is named
// (DISPLAY or WAYLAND_DISPLAY) and SDL loads. SDL is opened only when a
// display is named.
bool windowCanOpen();

// A window with the options of FIELDBOX_WINDOW (words it does not know are
// told on stderr), not started yet; or null with the reason in error for a
// build without the window.
std::unique_ptr<FrontEnd> makeWindow(std::string& error);

// The window's sound: the speaker through SDL's audio (silent where no
// device opens).
std::unique_ptr<AudioSink> openWindowSound();

}  // namespace fieldbox::frontend

#endif  // FIELDBOX_SRC_FRONTEND_WINDOW_CHOICE_HPP
