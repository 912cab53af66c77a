// The terminal as the process holds it: the saved termios, the bytes that
// set it up and put it back, and the signal handlers that put it back on
// the way out. Everything a handler touches is set up before the handlers
// are installed and uses only async-signal-safe calls.
#ifndef FIELDBOX_SRC_CONSOLE_TERMINAL_SESSION_HPP
#define FIELDBOX_SRC_CONSOLE_TERMINAL_SESSION_HPP

#include <string_view>

namespace fieldbox::console::session {

// Saves the terminal's modes, enters raw mode, sends setup and installs the
// handlers. False if the terminal's modes cannot be read or set.
bool begin(int fd, std::string_view setup, std::string_view restore);
// Replaces the setup and restore bytes (after the terminal's answers).
void update(std::string_view setup, std::string_view restore);
// The request the terminal answers last on the way out, and the byte its
// answer ends with (CSI 6n, answered with R): what it sent before the
// answer is dropped. With no request (a terminal that has answered
// nothing) unread input is dropped without a wait.
void setDrain(std::string_view request, char answerEnd);
// Sends the restore bytes, drains unread input (waiting at most about
// 50 ms for the answer), puts the modes back and removes the handlers.
void end();

// What the library does last when a signal ends the program, after the
// terminal is back and before the signal's default action (see
// frontend/ending_signals.hpp): false holds the signal, which the steps
// raise again themselves.
using LastSteps = bool (*)(int signal);
void setLastSteps(LastSteps steps);

// Set by the handlers, cleared by the take functions.
bool takeResized();
bool takeContinued();

}  // namespace fieldbox::console::session

#endif  // FIELDBOX_SRC_CONSOLE_TERMINAL_SESSION_HPP
