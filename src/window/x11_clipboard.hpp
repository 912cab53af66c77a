// The X clipboard read whole, however large. An owner sends a large
// clipboard in pieces (the ICCCM's INCR transfer: a browser or an editor
// does for anything past a few hundred kilobytes), which SDL's own
// clipboard call does not take: it gives nothing at all for it.
#ifndef FIELDBOX_SRC_WINDOW_X11_CLIPBOARD_HPP
#define FIELDBOX_SRC_WINDOW_X11_CLIPBOARD_HPP

#include <cstddef>
#include <optional>
#include <string>

namespace fieldbox::window {

// The CLIPBOARD selection as UTF-8, over a connection of its own to the
// display the environment names; an empty text when nobody owns it or
// the owner does not answer in time. None when Xlib cannot be had (built
// without its headers, or not installed), so that the caller asks SDL.
// A clipboard larger than limit bytes is refused: it gives a text of
// limit + 1 bytes, which the caller turns down whole.
std::optional<std::string> x11Clipboard(std::size_t limit);

}  // namespace fieldbox::window

#endif  // FIELDBOX_SRC_WINDOW_X11_CLIPBOARD_HPP
