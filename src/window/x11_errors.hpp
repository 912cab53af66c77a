// A harmless X error SDL's X11 video can cause when a window closes right
// after an event arrived: kept from ending the process.
#ifndef FIELDBOX_SRC_WINDOW_X11_ERRORS_HPP
#define FIELDBOX_SRC_WINDOW_X11_ERRORS_HPP

namespace fieldbox::window {

// While SDL waits for events, each event it gets sends its waiting window
// a wake-up message over a second connection to the server. The server
// may take a window's destruction on the first connection before that
// message, which then names a window that is gone, and Xlib's default
// handler would end the program for it (exit status 1) at SDL's next look
// at the second connection. This passes that one error by and hands every
// other to the handler in force. Call it with SDL's X11 video started;
// without Xlib (at build time or at run time) it does nothing.
void passStaleWakeUps();

}  // namespace fieldbox::window

#endif  // FIELDBOX_SRC_WINDOW_X11_ERRORS_HPP
