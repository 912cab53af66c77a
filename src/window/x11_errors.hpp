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
// at the second connection, or as SDL closes it. This passes that one
// error by and hands every other to the handler that was in force. Call it
// before SDL's video starts: SDL keeps the handler it finds behind its own
// while it runs, and puts it back before it closes its connections, so this
// one is in force to the last (one set while SDL runs would be set aside
// then, and would call SDL's, which calls it). Without Xlib (at build time
// or at run time) it does nothing.
void passStaleWakeUps();

}  // namespace fieldbox::window

#endif  // FIELDBOX_SRC_WINDOW_X11_ERRORS_HPP
