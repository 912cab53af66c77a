/// \file
/// The window front end: shows the emulated PC's text screen in a window of
/// its own, dot for dot as a VGA draws it (see screen_image.hpp), and feeds
/// the machine the window's keys, lock keys and mouse. Over SDL2, so it runs
/// wherever SDL finds a display (X11, Wayland) and headless on SDL's dummy
/// and offscreen drivers.
///
/// - Keys become BIOS pairs through the same tables as the terminal's, the
///   keypad by Num Lock, the grey keys with E0h. The shift flags follow the
///   real modifier and lock keys as SDL reports them (Caps, Num and Scroll
///   Lock, both Shift keys, Ctrl, Alt); Ins toggles the insert bit as the
///   emulated keyboard does. Text from an input method is typed as keys, and
///   Alt with keypad digits types the character of that code, as on the PC.
/// - Keys the window keeps for itself: Print Screen saves a PNG of the
///   screen (in the screenshot folder, as fieldbox-DATE-TIME.png),
///   Alt+Enter switches full screen, Ctrl+Shift+V types the clipboard.
/// - The mouse moves the driver's cursor to the cell under the host pointer,
///   whatever the window's size, and the host pointer is hidden over the
///   screen while the driver shows its own. A press is always seen by at
///   least one poll of the driver before its release is applied, however
///   quickly the two arrive.
/// - The screen image is scaled by whole multiples to fit the window, or,
///   with aspect43, stretched to the 4:3 picture the monitor showed. The
///   window can be resized; its title is the program's name.
/// - Closing the window ends the program as a hang-up of its terminal does:
///   the window is put away, standard I/O is flushed and the process ends
///   by SIGHUP with the signal's default action. A program that would rather
///   decide gives onClose, which is then called instead.
///
/// Only changed cells are redrawn, and only their part of the window is sent
/// to the display. A program polling for a key without pause sleeps in
/// SDL's event wait after a few empty checks, and wakes for the blink.
#ifndef FIELDBOX_WINDOW_WINDOW_HOST_HPP
#define FIELDBOX_WINDOW_WINDOW_HOST_HPP

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "fieldbox/emulated_pc.hpp"
#include "fieldbox/export.h"
#include "fieldbox/host.hpp"
#include "fieldbox/kit/font.hpp"
#include "fieldbox/kit/screen_image.hpp"

FIELDBOX_API_BEGIN
namespace fieldbox::kit {
class PumpClock;
}  // namespace fieldbox::kit

namespace fieldbox::window {

/// \defgroup window The window and screenshots
/// \brief The window front end that shows the screen as a VGA draws it,
/// its sound, and PNG screenshots from C++ and C.
///
/// A program gets the window through the front-end choice
/// (fieldbox::frontend::choose("window"), or FIELDBOX_FRONTEND=window); these
/// are the parts for a program that drives a machine of its own. SDL 2 is
/// opened when first needed, so the library loads without it.
/// @{

/// How the window looks and what its close does.
struct WindowOptions {
  /// The window's title; empty for FIELDBOX_TITLE, the title set with
  /// fieldbox::frontend::setTitle, or else the program's name.
  std::string title;
  /// Whole multiples of the screen image the window starts at; 0 picks the
  /// largest that fits three quarters of the display.
  int scale = 0;
  /// The screen stretched to the 4:3 picture of the monitor.
  bool aspect43 = false;
  /// The window starts full screen.
  bool fullScreen = false;
  /// Attribute bit 7 as bright background, not blink.
  bool brightBackground = false;
  /// Where Print Screen saves its PNG files.
  std::string screenshotFolder = ".";
  /// Called when the person closes the window, instead of ending the
  /// program; empty for the hang-up described above.
  std::function<void()> onClose;
  /// The time the window goes by; null for the host's clock. The
  /// library's own tests pass one that moves only when told to.
  kit::PumpClock* clock = nullptr;
};

/// The environment variable of the window's options.
inline constexpr const char* kWindowVariable = "FIELDBOX_WINDOW";

/// The options from the words of FIELDBOX_WINDOW, separated by commas or
/// spaces: "4:3" (the monitor's aspect), "scale=N" (1 to 8), "fullscreen",
/// "bright" (bit 7 as bright background).
/// \param words  the variable's value.
/// \param[out] error  the words that are not options, named; empty when
///   every word is one.
/// \return the options; a word not among them is skipped.
WindowOptions windowOptionsFrom(std::string_view words, std::string& error);

/// The options from FIELDBOX_WINDOW as the environment has it.
/// \param[out] error  the words that are not options, named.
/// \return the options.
WindowOptions windowOptionsFromEnvironment(std::string& error);

/// The window: a host that shows a machine's screen and feeds it input.
class WindowHost final : public FrontEnd {
 public:
  /// A window not yet open.
  /// \param options  how it looks and what its close does.
  explicit WindowHost(WindowOptions options = {});
  /// Closes the window if it is open.
  ~WindowHost() override;
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  /// Opens the window on a machine and attaches itself as its host.
  /// \param pc  the machine to show.
  /// \param[out] error  why the window could not open: SDL missing (with
  ///   the package to install), no font installed, or no display.
  /// \return false when it could not open; nothing is left open then.
  bool start(EmulatedPc& pc, std::string& error) override;
  /// Detaches from the machine and closes the window.
  void stop() override;
  /// \return whether the window is open.
  bool running() const override;

  /// Feeds the machine what the window has received.
  /// \param pc  the machine.
  /// \param poll  what the machine is about to look at; a read waits here
  ///   for a key.
  void pumpInput(EmulatedPc& pc, InputPoll poll) override;
  /// Marks the screen changed; it is shown at most about 60 times a second.
  /// \param pc  the machine.
  void screenChanged(EmulatedPc& pc) override;

  /// Shows the screen now if it may have changed.
  void present() override;
  /// \return "the window's keyboard": the real lock keys, from SDL.
  std::string_view lockKeysFrom() const override { return "the window's keyboard"; }
  /// Switches between a window and the full screen.
  void toggleFullScreen();
  /// A PNG of the screen as the window shows it, the cursor visible.
  /// \param path  the file to write.
  /// \param[out] error  why it failed.
  /// \return false when the window is not open or the file is not written.
  bool screenshot(const std::string& path, std::string& error);

  // --- for tests and tools -------------------------------------------------
  /// \return SDL's number of the window; 0 while it is not open.
  std::uint32_t windowId() const;
  /// \return the screen image last shown.
  const kit::PixelBuffer& image() const;
  /// \return the blink phase last shown.
  kit::BlinkPhase shownPhase() const;
  /// \return where the image lies in the window.
  kit::PixelRect screenRect() const;
  /// \return the frames sent to the display so far.
  std::uint64_t framesShown() const;
  /// \return the cells drawn so far.
  std::uint64_t cellsDrawn() const;
  /// \return the file Print Screen last saved; empty before the first.
  const std::string& lastScreenshot() const;

  /// The window's state, for its own sources.
  struct FIELDBOX_INTERNAL State;

 private:
  std::unique_ptr<State> state_;
};

/// @}

}  // namespace fieldbox::window
FIELDBOX_API_END

#endif  // FIELDBOX_WINDOW_WINDOW_HOST_HPP
