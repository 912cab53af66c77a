// How the library puts everything away when the program ends, in one
// order, whatever order its parts started in:
//
//   1. frontEnds  every front end shows its last frame and goes: the pages
//                 are told the program ended and their connections closed,
//                 the window is closed, the sound device plays out what it
//                 rendered and closes;
//   2. terminal   a terminal still held is given back as it was (its modes,
//                 its screen, its keyboard and mouse modes), with the input
//                 it still sends drained;
//   3. replay     a replay is judged and told, on the terminal as it was
//                 before, and ends the program as the recorded one ended;
//   4. recording  the recording's last screen and its end line.
//
// Each part sets its step as it starts; one handler at exit, registered
// here as each step is set, runs them, each at most once. The window's
// close (a hang-up) and a replay's end run the same order before the
// program ends. A signal that ends the program has its own, async-safe way
// out (the terminal's session and the recording's handlers); the steps
// that have not run then are not needed.
#ifndef FIELDBOX_SRC_KIT_EXIT_ORDER_HPP
#define FIELDBOX_SRC_KIT_EXIT_ORDER_HPP

#include <cstdint>
#include <functional>

namespace fieldbox::kit {

enum class ExitStep : std::uint8_t { frontEnds, terminal, replay, recording };

// A step's action, given the signal the program ends by, or 0 for an exit.
using ExitAction = std::function<void(int signal)>;

// Sets (or replaces) a step.
void atExit(ExitStep step, ExitAction action);
// Runs the steps not run yet, in order. A step may itself end the program
// (the replay's verdict): the steps after it still run first.
void runExitOrder(int signal = 0);
// The program ends now with status: the steps, standard I/O flushed, and
// none of the program's own handlers at exit (a failed replay's status is
// the library's word, whatever the program would have said).
[[noreturn]] void exitNow(int status);
// The program ends by a signal, as a terminal's hang-up ends it: the
// steps, standard I/O flushed, then the signal through the handlers in
// force (a program's own may save and exit), then by its default action.
[[noreturn]] void endBySignal(int signal);

}  // namespace fieldbox::kit

#endif  // FIELDBOX_SRC_KIT_EXIT_ORDER_HPP
