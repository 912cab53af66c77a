// What the library does when a signal ends the program (SIGINT, SIGTERM,
// SIGHUP, SIGQUIT, and the window's close, which raises SIGHUP): its last
// steps, in the order given, then the signal's own course. The recording's
// end line is one. While the terminal is held, its session's handlers
// stand over these: they put the terminal back, then run the same steps.
//
// Handlers are installed only over the default action: a signal the
// program ignores (nohup's SIGHUP) or handles itself does not end it, and
// so ends nothing here.
#ifndef FIELDBOX_SRC_FRONTEND_ENDING_SIGNALS_HPP
#define FIELDBOX_SRC_FRONTEND_ENDING_SIGNALS_HPP

namespace fieldbox::frontend {

// A last step, called in the signal's handler: it may do only what a
// handler may. False holds the signal back: the step raises it again
// itself once it can finish, and the signal goes on from there.
using LastStep = bool (*)(int signal);

// Adds a step (up to four) and installs the handlers, once.
void atEndingSignal(LastStep step);

}  // namespace fieldbox::frontend

#endif  // FIELDBOX_SRC_FRONTEND_ENDING_SIGNALS_HPP
