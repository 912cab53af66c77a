// The window front end's state, shared by its sources: the SDL window and
// its picture (window_view.cpp), its events (window_input.cpp), and its
// side of the kit's pump (window_host.cpp).
#ifndef FIELDBOX_SRC_WINDOW_WINDOW_STATE_HPP
#define FIELDBOX_SRC_WINDOW_WINDOW_STATE_HPP

#include <SDL2/SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fieldbox/kit/font.hpp"
#include "fieldbox/kit/screen_image.hpp"
#include "fieldbox/window/window_host.hpp"
#include "kit/pump.hpp"
#include "window/sdl_library.hpp"

namespace fieldbox::window {

// How long after a key its text event may still come (an input method
// sends it later than the key).
inline constexpr kit::Clock::duration kTextDelay = std::chrono::milliseconds(50);

struct FIELDBOX_INTERNAL WindowHost::State final : kit::FrontEndDevice {
  State(WindowHost& host, WindowOptions given)
      : owner(host), options(std::move(given)), pump(*this, clockOf(options)) {}

  static kit::PumpClock& clockOf(const WindowOptions& options) {
    return options.clock != nullptr ? *options.clock : kit::hostClock();
  }
  kit::Clock::time_point now() const { return pump.now(); }

  // --- the pump's side (window_host.cpp) ---
  void takeInput() override;
  void waitForInput(kit::Clock::duration timeout) override;
  void show() override { present(); }
  void due() override;
  kit::Clock::time_point nextLook() const override;
  bool showDue() const override;
  bool open() const override { return pc != nullptr; }
  void closeRequested();

  // --- the window and its picture (window_view.cpp) ---
  bool startVideo(std::string& error);
  bool openWindow(EmulatedPc& machine, std::string& error);
  void closeWindow();
  void present();
  void layout();
  void blit(const kit::PixelRect& area);
  void drawChanged();
  void showHostPointer();
  void takeScreenshot();
  bool screenshot(const std::string& path, std::string& error);
  void setTitle(const std::string& text);
  void restoreTitle();
  bool blinkDue() const;

  // --- events (window_input.cpp) ---
  struct MouseEvent {
    enum class Kind : std::uint8_t { move, press, release } kind;
    std::uint16_t button;
    int x;  // window pixels
    int y;
  };
  void processEvents();
  void handleEvent(const SDL_Event& event);
  void handleWindowEvent(const SDL_WindowEvent& event);
  void handleKeyDown(const SDL_Event& event);
  void handleKeyUp(const SDL_Event& event);
  void handleText(const char* utf8);
  void followModifiers(std::uint16_t modifiers);
  void typeKey(Keystroke key) { pump.input().type(*pc, key, now()); }
  void paste();
  void queueMouse(const MouseEvent& event);

  WindowHost& owner;
  WindowOptions options;
  kit::Pump pump;
  const SdlLibrary* sdl = nullptr;
  EmulatedPc* pc = nullptr;
  const kit::Font* font = nullptr;
  SDL_Window* window = nullptr;
  bool videoStarted = false;
  bool x11 = false;
  std::string title;
  kit::Clock::time_point started{};

  kit::ScreenPainter painter;
  kit::PixelBuffer image;
  kit::ScreenSnapshot snapshot;
  std::vector<kit::PixelRect> dirty;
  kit::BlinkPhase shownPhase;
  bool blinking = false;  // the cursor or a character on the screen blinks
  kit::PixelRect target;
  std::vector<int> columnMap;  // the image column each window column shows
  std::vector<int> rowMap;
  bool needLayout = true;
  std::uint64_t framesShown = 0;
  bool closing = false;

  // What a key leaves for the text event that may follow it (an input
  // method sends it a little later): nothing more, since the key was typed
  // already; the key's scan code for the character; or, for the right Alt
  // with a character key, Alt with the key unless the text is another
  // character (the layout's AltGr).
  struct PendingKey {
    enum class Mode : std::uint8_t { none, typed, scan, altOrText } mode = Mode::none;
    kit::Clock::time_point deadline{};
    std::uint8_t scan = 0;
    Keystroke alt;
    std::int32_t ownKey = 0;  // the key's own character on the layout
    void settle(State& state);
  };
  PendingKey pendingKey;

  int pointerX = -1;
  int pointerY = -1;
  bool pointerHidden = false;

  std::string lastScreenshot;
  kit::Clock::time_point titleRestoreAt{};
};

}  // namespace fieldbox::window

#endif  // FIELDBOX_SRC_WINDOW_WINDOW_STATE_HPP
