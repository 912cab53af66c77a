/// \file
/// How the default machine meets a person: the front end that shows its
/// screen and gives it keys and the mouse.
///
/// A program that only calls the routines needs none of this. The first
/// time a routine shows the screen or looks at the input, the front end is
/// attached by itself:
///   - the terminal, when standard input and output are both a terminal;
///   - the window, when there is no terminal but a display is named
///     (DISPLAY or WAYLAND_DISPLAY) and SDL 2 can be loaded
///     (libSDL2-2.0.so.0, Debian's libsdl2-2.0-0);
///   - otherwise none: the screen is kept in memory only, and a routine that
///     waits for a key (GETSTRD) says so once on standard error and ends its
///     wait as if Esc were pressed, so the program can close its files. It
///     never spins: later waits with no input pause before their Esc.
/// The terminal is put back as it was at exit, on the signals that end or
/// stop a program, and at detach(). The window is closed at exit and at
/// detach(); a person closing it ends the program as a hang-up of its
/// terminal does (SIGHUP, after the window is put away). Its options are
/// the words of FIELDBOX_WINDOW (fieldbox::window::windowOptionsFrom).
///
/// A program may choose instead, by name:
///   "auto"          the default above
///   "terminal"      the terminal the program runs in
///   "window"        a window on the display; refused, with the package to
///                   install, where SDL 2 cannot be loaded
///   "web", "web:PORT", "web:ADDRESS:PORT"
///                   the screen served as a web page on PORT (a free one
///                   when none is given) of the loopback address, or of
///                   ADDRESS when given ([::1] for IPv6, 0.0.0.0 for every
///                   address of the machine); its address, with the secret
///                   a browser needs, is printed on standard error. See
///                   fieldbox/web/web_host.hpp; its options are the words
///                   of FIELDBOX_WEB (fieldbox::web::webOptionsFrom).
///   "none"          no front end: no screen, no input
///   "script:FILE"   keys, text, clicks and idle polls read from FILE, one
///                   step a line (see choose() below), for a run with no one
///                   at the keyboard
/// and the environment variable FIELDBOX_FRONTEND, set to one of the same
/// names, overrides the program's choice without a rebuild. A front end so
/// named that cannot start (a script not there, a name that is none, no
/// display for the window, the terminal with output redirected) ends the
/// program at its first need, with the reason on standard error and exit
/// status 2; only the automatic choice runs on with none. attach() called
/// by the program itself gives false and the reason instead.
///
/// FIELDBOX_RECORD=FILE records the session of the default machine, with
/// whatever front end it has; FIELDBOX_REPLAY=FILE replays a recording in
/// place of any front end, with none attached unless FIELDBOX_FRONTEND is
/// "terminal" or "window", which then shows it (docs/record-replay.md,
/// fieldbox/testing/session.hpp).
#ifndef FIELDBOX_FRONTEND_HPP
#define FIELDBOX_FRONTEND_HPP

#include <cstdint>
#include <string>
#include <string_view>

#include "fieldbox/export.h"

FIELDBOX_API_BEGIN
namespace fieldbox::frontend {

/// The environment variable that overrides a program's choice.
inline constexpr std::string_view kVariable = "FIELDBOX_FRONTEND";

/// Chooses the front end the default machine gets at its next need (or
/// now, if attach() is called). False, with the reason in error, for a name
/// it does not know. A script file holds one step a line:
///   text CHARACTERS    each character on its key ("text Smith, J.")
///   key NAME           a key by name: Enter, Esc, Tab, F1, Ctrl+Left, Alt+X
///   click ROW COLUMN   a left click on the cell (from 1, as LOCATE counts)
///   idle COUNT         COUNT keyboard polls that find nothing
/// Blank lines and lines that begin with # are skipped.
/// \param name  "auto", "terminal", "window", "web", "web:PORT",
///   "web:ADDRESS:PORT", "none" or "script:FILE".
/// \param[out] error  why the name was refused; left alone otherwise.
/// \return whether the name was known.
bool choose(std::string_view name, std::string& error);

/// Attaches the front end in force now rather than at the first need.
/// False, with the reason in error, when it cannot be had (no terminal, a
/// script that does not read); the machine then runs with no front end.
/// \param[out] error  why the front end could not be had.
/// \return whether it was attached.
bool attach(std::string& error);

/// What became of the speaker's sound. The terminal and the window bring
/// it (ALSA beside the terminal, SDL's audio beside the window), opening the
/// sound device at the speaker's first sound; a program that gives the
/// speaker a sink of its own keeps it.
enum class Sound : std::uint8_t {
  none,     ///< no sound through the front end (none, a script, the program's own sink)
  waiting,  ///< the speaker has not sounded yet
  playing,  ///< a sound device opened and plays it
  silent,   ///< no sound device could be opened: the effects run silent, at their pace
};
/// \return the state of the speaker's sound through the front end.
Sound sound();

/// Puts the terminal back, or closes the window, and leaves the machine
/// with no front end until its next need attaches one again.
void detach();

/// The front end attached now.
/// \return "terminal", "window", "web", "script", "none", "replay", or empty
///   before the first need; the text is the library's own.
std::string_view attached();

/// Sets the title of the window the front end opens from now on, in place
/// of the program's name (for a Python script, the script's name). The
/// environment variable FIELDBOX_TITLE, when set, overrides it.
/// \param title  the title; empty for the program's name again.
void setTitle(std::string_view title);

}  // namespace fieldbox::frontend
FIELDBOX_API_END

#endif  // FIELDBOX_FRONTEND_HPP
