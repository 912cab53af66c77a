// The copy of Xlib SDL's X11 video has opened, reached by the same soname
// through the kit's one table of its calls.
#include "window/x11_clipboard.hpp"

#if FIELDBOX_HAVE_X11
#include <poll.h>

#include <chrono>
#include <climits>

#include "kit/xlib.hpp"

namespace fieldbox::window {
namespace {

using Clock = std::chrono::steady_clock;

// A transfer whose owner says nothing for this long is given up.
constexpr auto kOwnerSilence = std::chrono::seconds(3);

// One transfer, on a window of its own.
class Transfer {
 public:
  Transfer(const kit::Xlib& x, Display* display) : x_(x), display_(display) {
    window_ = x_.createSimpleWindow(display_, x_.defaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    x_.selectInput(display_, window_, PropertyChangeMask);
    clipboard_ = x_.internAtom(display_, "CLIPBOARD", False);
    utf8_ = x_.internAtom(display_, "UTF8_STRING", False);
    incr_ = x_.internAtom(display_, "INCR", False);
    property_ = x_.internAtom(display_, "FIELDBOX_PASTE", False);
  }
  ~Transfer() { x_.destroyWindow(display_, window_); }
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  std::string run(std::size_t limit) {
    if (x_.getSelectionOwner(display_, clipboard_) == None) return {};
    x_.convertSelection(display_, clipboard_, utf8_, property_, window_, CurrentTime);
    x_.flush(display_);
    XEvent event;
    if (!next(SelectionNotify, event) || event.xselection.property == None) return {};
    std::string text;
    Atom type = None;
    if (!take(text, type, limit)) return text;
    if (type != incr_) return text;
    // INCR: deleting the property asked for the first piece; each piece
    // comes as a new value, and an empty one ends the transfer.
    text.clear();
    for (;;) {
      if (!next(PropertyNotify, event)) return {};
      if (event.xproperty.atom != property_ || event.xproperty.state != PropertyNewValue) continue;
      const std::size_t before = text.size();
      if (!take(text, type, limit)) return text;
      if (text.size() == before) return text;
    }
  }

 private:
  // The property's value appended to text, and deleted, which asks an
  // INCR owner for the next piece. False past limit, with limit + 1 bytes.
  bool take(std::string& text, Atom& type, std::size_t limit) {
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (x_.getWindowProperty(display_, window_, property_, 0, LONG_MAX / 4, True, AnyPropertyType, &type, &format,
                             &items, &after, &data) != Success) {
      return false;
    }
    const std::size_t bytes = items * static_cast<std::size_t>(format / 8);
    if (data != nullptr && type != incr_) text.append(reinterpret_cast<const char*>(data), bytes);
    if (data != nullptr) x_.free(data);
    x_.flush(display_);
    if (text.size() <= limit) return true;
    text.resize(limit + 1);
    return false;
  }

  // The next event of a kind for this window, waiting at most kOwnerSilence.
  bool next(int kind, XEvent& event) {
    const auto deadline = Clock::now() + kOwnerSilence;
    for (;;) {
      while (x_.pending(display_) > 0) {
        x_.nextEvent(display_, &event);
        if (event.type == kind) return true;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return false;
      pollfd p{x_.connectionNumber(display_), POLLIN, 0};
      (void)::poll(&p, 1, static_cast<int>(left));
    }
  }

  const kit::Xlib& x_;
  Display* display_;
  Window window_ = 0;
  Atom clipboard_ = None;
  Atom utf8_ = None;
  Atom incr_ = None;
  Atom property_ = None;
};

}  // namespace

std::optional<std::string> x11Clipboard(std::size_t limit) {
  std::string ignored;
  const kit::Xlib* x = kit::xlib(ignored);
  if (x == nullptr) return std::nullopt;
  Display* display = x->openDisplay(nullptr);
  if (display == nullptr) return std::nullopt;
  std::string text;
  {
    Transfer transfer(*x, display);
    text = transfer.run(limit);
  }
  x->closeDisplay(display);
  return text;
}

}  // namespace fieldbox::window
#else
namespace fieldbox::window {
std::optional<std::string> x11Clipboard(std::size_t) { return std::nullopt; }
}  // namespace fieldbox::window
#endif
