// The window front end: shows the emulated PC's text screen in a window of
// its own, dot for dot as a VGA draws it (see screen_image.hpp), and feeds
// the machine the window's keys, lock keys and mouse. Over SDL2, so it runs
// wherever SDL finds a display (X11, Wayland) and headless on SDL's dummy
// and offscreen drivers.
//
// - Keys become BIOS pairs through the same tables as the terminal's, the
//   keypad by Num Lock, the grey keys with E0h. The shift flags follow the
//   real modifier and lock keys as SDL reports them (Caps, Num and Scroll
//   Lock, both Shift keys, Ctrl, Alt); Ins toggles the insert bit as the
//   emulated keyboard does. Text from an input method is typed as keys, and
//   Alt with keypad digits types the character of that code, as on the PC.
// - Keys the window keeps for itself: Print Screen saves a PNG of the
//   screen (in the screenshot folder, as fieldbox-DATE-TIME.png),
//   Alt+Enter switches full screen, Ctrl+Shift+V types the clipboard.
// - The mouse moves the driver's cursor to the cell under the host pointer,
//   whatever the window's size, and the host pointer is hidden over the
//   screen while the driver shows its own. A press is always seen by at
//   least one poll of the driver before its release is applied, however
//   quickly the two arrive.
// - The screen image is scaled by whole multiples to fit the window, or,
//   with aspect43, stretched to the 4:3 picture the monitor showed. The
//   window can be resized; its title is the program's name.
// - Closing the window ends the program as a hang-up of its terminal does:
//   the window is put away, standard I/O is flushed and the process ends
//   by SIGHUP with the signal's default action. A program that would rather
//   decide gives onClose, which is then called instead.
//
// Only changed cells are redrawn, and only their part of the window is sent
// to the display. A program polling for a key without pause sleeps in
// SDL's event wait after a few empty checks, and wakes for the blink.
#ifndef FIELDBOX_WINDOW_WINDOW_HOST_HPP
#define FIELDBOX_WINDOW_WINDOW_HOST_HPP

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "fieldbox/emulated_pc.hpp"
#include "fieldbox/host.hpp"
#include "fieldbox/window/font.hpp"
#include "fieldbox/window/screen_image.hpp"

struct SDL_Window;
union SDL_Event;

namespace fieldbox::window {

struct WindowOptions {
  std::string title;  // empty: the program's name
  // Whole multiples of the screen image the window starts at; 0 picks the
  // largest that fits three quarters of the display.
  int scale = 0;
  bool aspect43 = false;
  bool fullScreen = false;
  bool brightBackground = false;
  std::string screenshotFolder = ".";
  std::function<void()> onClose;
};

// The options from the words of FIELDBOX_WINDOW, separated by commas or
// spaces: "4:3" (the monitor's aspect), "scale=N" (1 to 8), "fullscreen",
// "bright" (bit 7 as bright background). A word not among them is named
// in error and skipped.
inline constexpr const char* kWindowVariable = "FIELDBOX_WINDOW";
WindowOptions windowOptionsFrom(std::string_view words, std::string& error);
WindowOptions windowOptionsFromEnvironment(std::string& error);

class WindowHost final : public Host {
 public:
  explicit WindowHost(WindowOptions options = {});
  ~WindowHost() override { stop(); }

  // False, with the reason in error, when no font is installed or SDL
  // cannot open a window (no display); nothing is left open then.
  bool start(EmulatedPc& pc, std::string& error);
  // Detaches and closes the window.
  void stop();
  bool running() const { return pc_ != nullptr; }

  void pumpInput(EmulatedPc& pc, InputPoll poll) override;
  void screenChanged(EmulatedPc& pc) override;

  // Shows the screen now if it may have changed.
  void present();
  void toggleFullScreen();
  // A PNG of the screen as the window shows it, the cursor visible.
  bool screenshot(const std::string& path, std::string& error);

  // --- for tests and tools -------------------------------------------------
  std::uint32_t windowId() const;
  const PixelBuffer& image() const { return image_; }  // the screen image last shown
  BlinkPhase shownPhase() const { return shownPhase_; }
  PixelRect screenRect() const { return target_; }  // where the image lies in the window
  std::uint64_t framesShown() const { return framesShown_; }
  std::uint64_t cellsDrawn() const { return painter_.cellsDrawn(); }
  const std::string& lastScreenshot() const { return lastScreenshot_; }

 private:
  using Clock = std::chrono::steady_clock;

  struct MouseEvent {
    enum class Kind : std::uint8_t { move, press, release } kind;
    std::uint16_t button;
    int x;  // window pixels
    int y;
  };

  void processEvents();
  void handleEvent(const SDL_Event& event);
  void handleKeyDown(const SDL_Event& event);
  void handleKeyUp(const SDL_Event& event);
  void handleText(const char* utf8);
  void followModifiers(std::uint16_t modifiers);
  void typeKey(Keystroke key);
  void feedTypeAhead();
  void paste();
  void queueMouse(MouseEvent event);
  void applyMouse(const MouseEvent& event);
  void applyMouseQueue();
  bool holding();
  void waitForEvents(int timeoutMilliseconds);
  bool blinkDue() const;
  void layout();
  void blit(const PixelRect& area);
  void showHostPointer();
  void takeScreenshot();
  void closeRequested();
  void setTitle(const std::string& text);
  void restoreTitle();

  WindowOptions options_;
  EmulatedPc* pc_ = nullptr;
  const Font* font_ = nullptr;
  SDL_Window* window_ = nullptr;
  bool videoStarted_ = false;
  bool x11_ = false;
  std::string title_;
  Clock::time_point started_{};

  ScreenPainter painter_;
  PixelBuffer image_;
  ScreenSnapshot snapshot_;
  std::vector<PixelRect> dirty_;
  BlinkPhase shownPhase_;
  bool blinking_ = false;  // the cursor or a character on the screen blinks
  PixelRect target_;
  std::vector<int> columnMap_;  // the image column each window column shows
  std::vector<int> rowMap_;
  bool needLayout_ = true;
  bool screenDirty_ = true;
  Clock::time_point lastFrame_{};
  std::uint64_t framesShown_ = 0;

  unsigned emptyChecks_ = 0;
  Clock::time_point lastPump_{};
  bool closing_ = false;

  // Keys that did not fit the BIOS buffer yet (a paste), in order.
  std::deque<Keystroke> typeAhead_;
  // What a key leaves for the text event that may follow it (an input
  // method sends it a little later): nothing more, since the key was typed
  // already; the key's scan code for the character; or, for the right Alt
  // with a character key, Alt with the key unless the text is another
  // character (the layout's AltGr).
  struct PendingKey {
    enum class Mode : std::uint8_t { none, typed, scan, altOrText } mode = Mode::none;
    Clock::time_point deadline{};
    std::uint8_t scan = 0;
    Keystroke alt;
    std::int32_t ownKey = 0;  // the key's own character on the layout
    void settle(WindowHost& host);
  };
  PendingKey pendingKey_;
  bool altEntry_ = false;  // Alt with keypad digits: the code so far
  std::uint8_t altCode_ = 0;

  std::deque<MouseEvent> mouseQueue_;
  bool pressHeld_ = false;  // a press not yet seen by a mouse poll holds the queue
  std::uint64_t pressPump_ = 0;
  std::uint64_t pumps_ = 0;
  std::uint64_t lastMousePump_ = 0;
  int pointerX_ = -1;
  int pointerY_ = -1;
  bool pointerHidden_ = false;

  std::string lastScreenshot_;
  Clock::time_point titleRestoreAt_{};
};

}  // namespace fieldbox::window

// For a front-end choice that opens this library only when the window is
// chosen (dlopen, then dlsym by these names): a started window on pc, with
// the options of FIELDBOX_WINDOW, or null with the reason in error (at most
// errorSize bytes with its zero); and its end, which closes the window.
extern "C" fieldbox::Host* fieldbox_window_open(fieldbox::EmulatedPc* pc, char* error, std::size_t errorSize);
extern "C" void fieldbox_window_close(fieldbox::Host* host);

#endif  // FIELDBOX_WINDOW_WINDOW_HOST_HPP
