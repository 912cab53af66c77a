// The window front end over SDL2's window surface: its options, its start
// and stop, and its side of the kit's pump.
#include "fieldbox/window/window_host.hpp"

#include <signal.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "kit/exit_order.hpp"
#include "window/window_state.hpp"

namespace fieldbox::window {

// Words are parted by commas or spaces, so "4:3, scale=3" yields an empty word between the two
// separators, which is skipped. Unknown words are gathered in error while the valid ones still
// take effect; a non-empty error therefore does not mean the options are unusable.
WindowOptions windowOptionsFrom(std::string_view words, std::string& error) {
  constexpr int kLargestScale = 8;
  WindowOptions options;
  error.clear();
  while (!words.empty()) {
    const std::size_t end = words.find_first_of(", ");
    const std::string_view word = words.substr(0, end);
    words = end == std::string_view::npos ? std::string_view{} : words.substr(end + 1);
    if (word.empty()) continue;
    int scale = 0;
    if (word == "4:3") {
      options.aspect43 = true;
    } else if (word == "fullscreen") {
      options.fullScreen = true;
    } else if (word == "bright") {
      options.brightBackground = true;
    } else if (word.size() == 7 && word.substr(0, 6) == "scale=" && (scale = word[6] - '0') >= 1 &&
               scale <= kLargestScale) {
      // Just one digit from 1 to 8 gets here: "scale=9" and "scale=0" fail the range test and
      // "scale=10" the length test, and all three are reported as unknown words.
      options.scale = scale;
    } else {
      // The heading is written before the first unknown word and a comma before each later one, so
      // "a b" ends in "not an option: a, b".
      error += (error.empty() ? std::string("fieldbox: ") + kWindowVariable + ": not an option: " : ", ");
      error += word;
    }
  }
  return options;
}

WindowOptions windowOptionsFromEnvironment(std::string& error) {
  const char* words = std::getenv(kWindowVariable);
  return windowOptionsFrom(words == nullptr ? "" : words, error);
}

// --- start and stop ------------------------------------------------------------------

WindowHost::WindowHost(WindowOptions options) : state_(std::make_unique<State>(*this, std::move(options))) {}

WindowHost::~WindowHost() { stop(); }

bool WindowHost::running() const { return state_->pc != nullptr; }

bool WindowHost::start(EmulatedPc& pc, std::string& error) {
  if (running()) return true;
  State& s = *state_;
  s.sdl = sdlLibrary(error);
  if (s.sdl == nullptr) return false;
  s.font = kit::systemFont(error);
  if (s.font == nullptr) return false;
  if (!s.startVideo(error) || !s.openWindow(pc, error)) return false;
  s.sdl->startTextInput();

  s.pc = &pc;
  s.started = s.now();
  s.pump.reset();
  pc.attachHost(this);
  s.followModifiers(static_cast<std::uint16_t>(s.sdl->getModState()));
  s.painter.invalidate();
  s.needLayout = true;
  present();
  return true;
}

void WindowHost::stop() {
  State& s = *state_;
  if (s.pc == nullptr) return;
  s.pc->attachHost(nullptr);
  s.pump.input().letGo(*s.pc);
  s.pc = nullptr;
  s.closeWindow();
  s.pump.reset();
  s.closing = false;
}

// --- the pump ----------------------------------------------------------------------

void WindowHost::pumpInput(EmulatedPc& pc, InputPoll poll) {
  if (&pc != state_->pc) return;
  state_->pump.step(pc, poll);
}

void WindowHost::screenChanged(EmulatedPc& pc) {
  if (&pc == state_->pc) state_->pump.screenChanged();
}

void WindowHost::present() { state_->present(); }

void WindowHost::State::takeInput() { processEvents(); }

void WindowHost::State::waitForInput(kit::Clock::duration timeout) {
  const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(timeout).count();
  SDL_Event event;
  if (sdl->waitEventTimeout(&event, static_cast<int>(std::max<std::int64_t>(milliseconds, 0))) != 0) {
    handleEvent(event);
  }
  processEvents();
}

void WindowHost::State::due() {
  if (pendingKey.mode != PendingKey::Mode::none && now() > pendingKey.deadline) pendingKey.settle(*this);
  restoreTitle();
}

// The wait ends in time for the next blink when anything on the screen
// blinks, and for a key's text event that has not come.
kit::Clock::time_point WindowHost::State::nextLook() const {
  kit::Clock::time_point next = kit::Clock::time_point::max();
  if (blinking) next = now() + std::chrono::ceil<std::chrono::milliseconds>(kit::untilNextBlink(now() - started));
  if (pendingKey.mode != PendingKey::Mode::none) next = std::min(next, pendingKey.deadline);
  return next;
}

bool WindowHost::State::showDue() const { return blinkDue(); }

void WindowHost::State::closeRequested() {
  closing = false;
  if (options.onClose) {
    options.onClose();
    return;
  }
  // As a terminal's hang-up ends a program: the window is put away first,
  // then the library's exit order runs (a recording ends with a line that
  // says so), then the signal goes through the handlers in force, and its
  // default action ends the process.
  owner.stop();
  kit::endBySignal(SIGHUP);
}

// --- the rest of the public face ---------------------------------------------------------

void WindowHost::toggleFullScreen() {
  State& s = *state_;
  if (s.pc == nullptr) return;
  const bool full = (s.sdl->getWindowFlags(s.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  s.sdl->setWindowFullscreen(s.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  s.needLayout = true;
  s.pump.markDirty();
}

bool WindowHost::screenshot(const std::string& path, std::string& error) { return state_->screenshot(path, error); }

std::uint32_t WindowHost::windowId() const {
  return state_->window == nullptr ? 0 : state_->sdl->getWindowId(state_->window);
}
const kit::PixelBuffer& WindowHost::image() const { return state_->image; }
kit::BlinkPhase WindowHost::shownPhase() const { return state_->shownPhase; }
kit::PixelRect WindowHost::screenRect() const { return state_->target; }
std::uint64_t WindowHost::framesShown() const { return state_->framesShown; }
std::uint64_t WindowHost::cellsDrawn() const { return state_->painter.cellsDrawn(); }
const std::string& WindowHost::lastScreenshot() const { return state_->lastScreenshot; }

}  // namespace fieldbox::window
