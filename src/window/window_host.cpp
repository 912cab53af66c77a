// The window front end over SDL2's window surface.
#include "fieldbox/window/window_host.hpp"

#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "fieldbox/console/cp437.hpp"
#include "fieldbox/console/key_decoder.hpp"
#include "fieldbox/window/png.hpp"
#include "window/key_map.hpp"
#include "window/pasted_keys.hpp"
#include "window/sdl_library.hpp"
#include "window/utf8.hpp"
#include "window/x11_errors.hpp"

namespace fieldbox::window {
namespace {

using namespace std::chrono_literals;

// Frames are at most this often: about 60 a second.
constexpr auto kFrameInterval = 16ms;
// Empty keyboard checks in a row before a check waits for events, and how
// long it waits then: a key still ends the wait at once.
constexpr unsigned kBusyChecks = 4;
constexpr int kIdleWaitMilliseconds = 50;
constexpr int kReadWaitMilliseconds = 100;
// How often SDL is asked for events when the program asks for the shift
// flags or the mouse rather than the keyboard.
constexpr auto kEventInterval = 4ms;
// How long after a key its text event may still come (an input method
// sends it later than the key).
constexpr auto kTextDelay = 50ms;
// A saved screenshot's name stays in the title this long.
constexpr auto kTitleNotice = 3s;
// Mouse events held behind a press no poll has seen yet; past this many
// the program is not looking at the mouse, and they are all applied.
constexpr int kMinimumWidth = 320;
constexpr int kMinimumHeight = 200;
constexpr int kAspectWidth = 4;
constexpr const char* kNoDisplay =
    "fieldbox: cannot open a window: no display was found (DISPLAY and WAYLAND_DISPLAY are unset or unreachable)";
constexpr int kAspectHeight = 3;

// SDL numbers the buttons left, middle, right; the driver left, right,
// middle. Other buttons the driver does not know.
std::optional<std::uint16_t> driverButton(std::uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return kMouseButtonLeft;
    case SDL_BUTTON_RIGHT: return kMouseButtonRight;
    case SDL_BUTTON_MIDDLE: return kMouseButtonMiddle;
    default: return std::nullopt;
  }
}

std::string programName() {
#if defined(__GLIBC__)
  if (program_invocation_short_name != nullptr && *program_invocation_short_name != '\0') {
    return program_invocation_short_name;
  }
#endif
  return "fieldbox";
}

std::string screenshotName(const std::string& folder) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::array<char, 32> stamp{};
  (void)std::strftime(stamp.data(), stamp.size(), "%Y%m%d-%H%M%S", &local);
  const std::filesystem::path base = std::filesystem::path(folder) / (std::string("fieldbox-") + stamp.data());
  std::string name = base.string() + ".png";
  std::error_code ignored;
  for (int n = 2; std::filesystem::exists(name, ignored); ++n) name = base.string() + "-" + std::to_string(n) + ".png";
  return name;
}

}  // namespace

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
      options.scale = scale;
    } else {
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

WindowHost::WindowHost(WindowOptions options) : options_(std::move(options)) {}

bool WindowHost::start(EmulatedPc& pc, std::string& error) {
  if (running()) return true;
  sdl_ = sdlLibrary(error);
  if (sdl_ == nullptr) return false;
  font_ = systemFont(error);
  if (font_ == nullptr) return false;
  if (!startVideo(error) || !openWindow(pc, error)) return false;
  sdl_->startTextInput();

  pc_ = &pc;
  started_ = Clock::now();
  pc.attachHost(this);
  followModifiers(static_cast<std::uint16_t>(sdl_->getModState()));
  painter_.invalidate();
  needLayout_ = true;
  screenDirty_ = true;
  present();
  return true;
}

bool WindowHost::startVideo(std::string& error) {
  // The program keeps its own signals: Ctrl+C in the terminal that started
  // it ends it as it would without a window.
  sdl_->setHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The window's own framebuffer, no renderer behind it: the pixels shown
  // are the pixels drawn.
  sdl_->setHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  sdl_->setHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  sdl_->setHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  if (chosen == nullptr && std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
    error = kNoDisplay;
    return false;
  }
  // Before SDL's X11 video starts, which keeps the handler in force then
  // and puts it back as it closes its connections, when the stale message's
  // error may still come.
  passStaleWakeUps();
  if (sdl_->initSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("fieldbox: cannot open a window (is there a display? DISPLAY or WAYLAND_DISPLAY): ") +
            sdl_->getError();
    return false;
  }
  videoStarted_ = true;
  // With no display SDL falls back to drivers that show nothing; those
  // serve only when asked for by name (tests, headless tools).
  const std::string_view driver = sdl_->getCurrentVideoDriver() != nullptr ? sdl_->getCurrentVideoDriver() : "";
  if ((driver == "offscreen" || driver == "dummy") && (chosen == nullptr || driver != chosen)) {
    error = kNoDisplay;
    sdl_->quitSubSystem(SDL_INIT_VIDEO);
    videoStarted_ = false;
    return false;
  }
  x11_ = driver == "x11";
  return true;
}

bool WindowHost::openWindow(EmulatedPc& pc, std::string& error) {
  snapshot_ = captureScreen(pc);
  const ScreenGeometry geometry = geometryOf(snapshot_, *font_);
  int scale = options_.scale;
  if (scale <= 0) {
    SDL_DisplayMode display{};
    scale = 1;
    if (sdl_->getDesktopDisplayMode(0, &display) == 0) {
      const int aspectHeight = options_.aspect43 ? geometry.width * kAspectHeight / kAspectWidth : geometry.height;
      scale = std::max(1, std::min(display.w * 3 / 4 / geometry.width, display.h * 3 / 4 / aspectHeight));
    }
  }
  const int width = geometry.width * scale;
  const int height = options_.aspect43 ? width * kAspectHeight / kAspectWidth : geometry.height * scale;
  title_ = options_.title.empty() ? programName() : options_.title;
  Uint32 flags = SDL_WINDOW_RESIZABLE;
  if (options_.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = sdl_->createWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (window_ == nullptr) {
    error = std::string("fieldbox: cannot open a window: ") + sdl_->getError();
    sdl_->quitSubSystem(SDL_INIT_VIDEO);
    videoStarted_ = false;
    return false;
  }
  sdl_->setWindowMinimumSize(window_, kMinimumWidth, kMinimumHeight);
  return true;
}

void WindowHost::stop() {
  if (!running()) return;
  pc_->attachHost(nullptr);
  pc_ = nullptr;
  if (pointerHidden_) sdl_->showCursor(SDL_ENABLE);
  pointerHidden_ = false;
  sdl_->stopTextInput();
  sdl_->destroyWindow(window_);
  window_ = nullptr;
  if (videoStarted_) sdl_->quitSubSystem(SDL_INIT_VIDEO);
  videoStarted_ = false;
  typed_.clear();
  mouseSteps_.clear();
  closing_ = false;
}

std::uint32_t WindowHost::windowId() const { return window_ == nullptr ? 0 : sdl_->getWindowId(window_); }

// --- showing the screen ----------------------------------------------------------

void WindowHost::present() {
  if (!running()) return;
  const auto now = Clock::now();
  restoreTitle();
  snapshot_ = captureScreen(*pc_);
  const BlinkPhase phase = blinkPhaseAt(now - started_);
  const int width = image_.width;
  const int height = image_.height;
  painter_.paint(snapshot_, *font_, phase, RenderOptions{options_.brightBackground}, image_, dirty_);
  shownPhase_ = phase;
  blinking_ =
      snapshot_.text &&
      ((snapshot_.cursorShown && cursorLines(snapshot_.cursorStart, snapshot_.cursorEnd, font_->height).shown) ||
       (!options_.brightBackground &&
        std::any_of(snapshot_.cells.begin(), snapshot_.cells.begin() + snapshot_.columns * kTextRows,
                    [](Video::Cell cell) { return (cell.attribute & 0x80) != 0; })));
  if (image_.width != width || image_.height != height) needLayout_ = true;
  if (needLayout_) {
    layout();
    ++framesShown_;
  } else if (!dirty_.empty()) {
    SDL_Surface* surface = sdl_->getWindowSurface(window_);
    if (surface != nullptr) {
      std::vector<SDL_Rect> rects;
      rects.reserve(dirty_.size());
      if (SDL_MUSTLOCK(surface)) sdl_->lockSurface(surface);
      for (const PixelRect& area : dirty_) {
        const auto columnFrom = std::lower_bound(columnMap_.begin(), columnMap_.end(), area.x) - columnMap_.begin();
        const auto columnTo =
            std::lower_bound(columnMap_.begin(), columnMap_.end(), area.x + area.width) - columnMap_.begin();
        const auto rowFrom = std::lower_bound(rowMap_.begin(), rowMap_.end(), area.y) - rowMap_.begin();
        const auto rowTo = std::lower_bound(rowMap_.begin(), rowMap_.end(), area.y + area.height) - rowMap_.begin();
        if (columnTo <= columnFrom || rowTo <= rowFrom) continue;
        const PixelRect shown{target_.x + static_cast<int>(columnFrom), target_.y + static_cast<int>(rowFrom),
                              static_cast<int>(columnTo - columnFrom), static_cast<int>(rowTo - rowFrom)};
        blit(shown);
        rects.push_back({shown.x, shown.y, shown.width, shown.height});
      }
      if (SDL_MUSTLOCK(surface)) sdl_->unlockSurface(surface);
      if (!rects.empty()) sdl_->updateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
    }
    ++framesShown_;
  }
  screenDirty_ = false;
  lastFrame_ = now;
  showHostPointer();
}

// Where the image goes in the window and which of its pixels each window
// pixel shows; then the whole window is drawn.
void WindowHost::layout() {
  needLayout_ = false;
  SDL_Surface* surface = sdl_->getWindowSurface(window_);
  if (surface == nullptr || image_.width == 0 || image_.height == 0) return;
  const int width = surface->w;
  const int height = surface->h;
  int shownWidth = 0;
  int shownHeight = 0;
  if (options_.aspect43) {
    shownWidth = std::min(width, height * kAspectWidth / kAspectHeight);
    shownHeight = shownWidth * kAspectHeight / kAspectWidth;
  } else {
    const int scale = std::min(width / image_.width, height / image_.height);
    if (scale >= 1) {
      shownWidth = image_.width * scale;
      shownHeight = image_.height * scale;
    } else {
      // A window smaller than the screen shows it smaller, in proportion.
      shownWidth = std::min(width, height * image_.width / image_.height);
      shownHeight = shownWidth * image_.height / image_.width;
    }
  }
  shownWidth = std::max(shownWidth, 1);
  shownHeight = std::max(shownHeight, 1);
  target_ = {(width - shownWidth) / 2, (height - shownHeight) / 2, shownWidth, shownHeight};
  columnMap_.resize(static_cast<std::size_t>(shownWidth));
  for (int x = 0; x < shownWidth; ++x) columnMap_[static_cast<std::size_t>(x)] = x * image_.width / shownWidth;
  rowMap_.resize(static_cast<std::size_t>(shownHeight));
  for (int y = 0; y < shownHeight; ++y) rowMap_[static_cast<std::size_t>(y)] = y * image_.height / shownHeight;

  if (SDL_MUSTLOCK(surface)) sdl_->lockSurface(surface);
  sdl_->fillRect(surface, nullptr, sdl_->mapRgb(surface->format, 0, 0, 0));
  blit(target_);
  if (SDL_MUSTLOCK(surface)) sdl_->unlockSurface(surface);
  sdl_->updateWindowSurface(window_);
}

// Copies the image into the window's surface for the window pixels of
// area (which lies inside target_), scaling by the maps.
void WindowHost::blit(const PixelRect& area) {
  SDL_Surface* surface = sdl_->getWindowSurface(window_);
  if (surface == nullptr) return;
  const SDL_PixelFormat* format = surface->format;
  const bool native =
      format->BytesPerPixel == 4 && format->Rmask == 0xFF0000 && format->Gmask == 0x00FF00 && format->Bmask == 0x0000FF;
  for (int y = area.y; y < area.y + area.height; ++y) {
    const std::uint32_t* source =
        image_.pixels.data() + static_cast<std::size_t>(rowMap_[static_cast<std::size_t>(y - target_.y)]) *
                                   static_cast<std::size_t>(image_.width);
    auto* line = static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
    for (int x = area.x; x < area.x + area.width; ++x) {
      const std::uint32_t pixel = source[columnMap_[static_cast<std::size_t>(x - target_.x)]];
      if (native) {
        reinterpret_cast<std::uint32_t*>(line)[x] = pixel;
      } else {
        const Uint32 mapped = sdl_->mapRgb(format, static_cast<Uint8>(pixel >> 16), static_cast<Uint8>(pixel >> 8),
                                           static_cast<Uint8>(pixel));
        std::memcpy(line + x * format->BytesPerPixel, &mapped, format->BytesPerPixel);
      }
    }
  }
}

// The host's pointer hides over the screen while the driver shows its own.
void WindowHost::showHostPointer() {
  const bool over = pointerX_ >= target_.x && pointerX_ < target_.x + target_.width && pointerY_ >= target_.y &&
                    pointerY_ < target_.y + target_.height;
  const bool hide = over && pc_ != nullptr && pc_->mouseDriver().cursorVisible();
  if (hide == pointerHidden_) return;
  pointerHidden_ = hide;
  sdl_->showCursor(hide ? SDL_DISABLE : SDL_ENABLE);
}

// The machine says so before a write to screen memory, so the frame shown
// here holds the earlier changes only and the screen stays marked changed.
void WindowHost::screenChanged(EmulatedPc& pc) {
  if (&pc == pc_ && screenDirty_ && Clock::now() - lastFrame_ >= kFrameInterval) present();
  screenDirty_ = true;
}

void WindowHost::toggleFullScreen() {
  if (!running()) return;
  const bool full = (sdl_->getWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  sdl_->setWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  needLayout_ = true;
  screenDirty_ = true;
}

bool WindowHost::screenshot(const std::string& path, std::string& error) {
  if (!running()) {
    error = "fieldbox: the window is not open";
    return false;
  }
  PixelBuffer picture;
  renderScreen(captureScreen(*pc_), *font_, BlinkPhase{}, RenderOptions{options_.brightBackground}, picture);
  return writePng(picture, path, error);
}

void WindowHost::takeScreenshot() {
  const std::string name = screenshotName(options_.screenshotFolder);
  std::string error;
  if (screenshot(name, error)) {
    lastScreenshot_ = name;
    setTitle(title_ + " - saved " + name);
  } else {
    setTitle(title_ + " - no screenshot: " + error);
  }
}

void WindowHost::restoreTitle() {
  if (titleRestoreAt_ == Clock::time_point{} || Clock::now() < titleRestoreAt_) return;
  titleRestoreAt_ = {};
  sdl_->setWindowTitle(window_, title_.c_str());
}

void WindowHost::setTitle(const std::string& text) {
  sdl_->setWindowTitle(window_, text.c_str());
  titleRestoreAt_ = Clock::now() + kTitleNotice;
}

// --- input -------------------------------------------------------------------------

void WindowHost::processEvents() {
  SDL_Event event;
  while (running() && sdl_->pollEvent(&event) != 0) handleEvent(event);
  if (closing_ && running()) closeRequested();
}

void WindowHost::handleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: closing_ = true; break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: closing_ = true; break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_EXPOSED:
          needLayout_ = true;
          screenDirty_ = true;
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: followModifiers(static_cast<std::uint16_t>(sdl_->getModState())); break;
        case SDL_WINDOWEVENT_LEAVE:
          pointerX_ = -1;
          pointerY_ = -1;
          showHostPointer();
          break;
        default: break;
      }
      break;
    case SDL_KEYDOWN: handleKeyDown(event); break;
    case SDL_KEYUP: handleKeyUp(event); break;
    case SDL_TEXTINPUT: handleText(event.text.text); break;
    case SDL_MOUSEMOTION:
      pointerX_ = event.motion.x;
      pointerY_ = event.motion.y;
      queueMouse({MouseEvent::Kind::move, 0, event.motion.x, event.motion.y});
      showHostPointer();
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (const std::optional<std::uint16_t> button = driverButton(event.button.button)) {
        const auto kind = event.type == SDL_MOUSEBUTTONDOWN ? MouseEvent::Kind::press : MouseEvent::Kind::release;
        queueMouse({kind, *button, event.button.x, event.button.y});
      }
      break;
    }
    default: break;
  }
}

void WindowHost::followModifiers(std::uint16_t modifiers) {
  Keyboard& keyboard = pc_->keyboard();
  const auto flags = static_cast<std::uint8_t>((keyboard.flags() & kKeyFlagInsert) | shiftFlagsOf(modifiers));
  if (flags != keyboard.flags()) keyboard.setFlags(flags);
}

void WindowHost::handleKeyDown(const SDL_Event& event) {
  const auto modifiers = static_cast<std::uint16_t>(event.key.keysym.mod);
  followModifiers(modifiers);
  pendingKey_.settle(*this);
  const SDL_Scancode scancode = event.key.keysym.scancode;
  const KeyAction action = keyAction(scancode, modifiers);
  const auto now = Clock::now();
  switch (action.role) {
    case KeyRole::none: break;
    case KeyRole::bios:
      // The right Alt of a layout with AltGr types characters: the text
      // event that follows says which it was.
      if ((modifiers & KMOD_RALT) != 0 && (modifiers & (KMOD_LALT | KMOD_CTRL)) == 0) {
        const KeyAction asText = keyAction(scancode, static_cast<std::uint16_t>(modifiers & ~KMOD_RALT));
        if (asText.role == KeyRole::character) {
          pendingKey_ = {PendingKey::Mode::altOrText, now + kTextDelay, asText.key.scanCode, action.key,
                         sdl_->getKeyFromScancode(scancode)};
          break;
        }
      }
      typeKey(action.key);
      pendingKey_ = {PendingKey::Mode::typed, now + kTextDelay, 0, {}, 0};
      break;
    case KeyRole::character:
      pendingKey_ = {PendingKey::Mode::scan, now + kTextDelay, action.key.scanCode, {}, 0};
      break;
    case KeyRole::altDigit:
      typed_.altDigit(action.digit);
      pendingKey_ = {PendingKey::Mode::typed, now + kTextDelay, 0, {}, 0};
      break;
    case KeyRole::screenshot:
      if (event.key.repeat == 0) takeScreenshot();
      break;
    case KeyRole::fullScreen:
      if (event.key.repeat == 0) toggleFullScreen();
      pendingKey_ = {PendingKey::Mode::typed, now + kTextDelay, 0, {}, 0};
      break;
    case KeyRole::paste:
      if (event.key.repeat == 0) paste();
      pendingKey_ = {PendingKey::Mode::typed, now + kTextDelay, 0, {}, 0};
      break;
  }
}

void WindowHost::handleKeyUp(const SDL_Event& event) {
  const auto modifiers = static_cast<std::uint16_t>(event.key.keysym.mod);
  followModifiers(modifiers);
  const SDL_Scancode scancode = event.key.keysym.scancode;
  const bool altKey = scancode == SDL_SCANCODE_LALT || scancode == SDL_SCANCODE_RALT;
  if (altKey && (modifiers & KMOD_ALT) == 0) typed_.altReleased(pc_->keyboard());
}

void WindowHost::handleText(const char* utf8) {
  PendingKey pending = pendingKey_;
  pendingKey_ = {};
  // A key whose moment for its text has passed had none.
  if (pending.mode != PendingKey::Mode::none && Clock::now() > pending.deadline) pending.settle(*this);
  const bool fresh = pending.mode != PendingKey::Mode::none;
  const std::vector<char32_t> text = codePoints(utf8);
  if (fresh && pending.mode == PendingKey::Mode::typed) return;
  bool first = true;
  for (const char32_t codePoint : text) {
    if (fresh && first && pending.mode == PendingKey::Mode::altOrText) {
      const auto own = static_cast<char32_t>(pending.ownKey);
      const bool ownCharacter = codePoint == own || (own >= 'a' && own <= 'z' && codePoint == own - 'a' + 'A');
      if (ownCharacter) {
        typeKey(pending.alt);
        return;
      }
    }
    const std::optional<std::uint8_t> character = console::unicodeToCp437(codePoint);
    if (!character || *character < 0x20) {
      first = false;
      continue;
    }
    const bool keyed = fresh && first && pending.mode != PendingKey::Mode::none;
    const std::uint8_t scan = keyed ? pending.scan : console::biosCharacter(*character, 0).scanCode;
    typeKey({*character, scan});
    first = false;
  }
}

// A key whose text event never came: the right Alt was Alt after all.
void WindowHost::PendingKey::settle(WindowHost& host) {
  if (mode == Mode::altOrText) host.typeKey(alt);
  *this = {};
}

void WindowHost::paste() {
  char* clip = sdl_->getClipboardText();
  if (clip == nullptr) return;
  const std::vector<Keystroke> keys = pastedKeys(clip);
  sdl_->free(clip);
  typed_.add(keys);
  feedTypeAhead();
}

void WindowHost::queueMouse(MouseEvent event) {
  mouseSteps_.add(event, event.kind == MouseEvent::Kind::move, [this](const MouseEvent& step) { applyMouse(step); });
}

void WindowHost::applyMouseQueue() {
  mouseSteps_.applyDue([this](const MouseEvent& step) { applyMouse(step); },
                       [](const MouseEvent& step) { return step.kind == MouseEvent::Kind::press; });
}

void WindowHost::applyMouse(const MouseEvent& event) {
  if (target_.width <= 0 || target_.height <= 0) return;
  const ScreenGeometry geometry = geometryOf(snapshot_, *font_);
  const int x = (event.x - target_.x) * image_.width / target_.width;
  const int y = (event.y - target_.y) * image_.height / target_.height;
  const MousePosition at =
      mousePositionAt(snapshot_, geometry, event.x < target_.x ? -1 : x, event.y < target_.y ? -1 : y);
  MouseDriver& mouse = pc_->mouseDriver();
  mouse.moveTo(at.x, at.y);
  if (event.kind == MouseEvent::Kind::press) mouse.press(event.button);
  if (event.kind == MouseEvent::Kind::release) mouse.release(event.button);
  if (mouse.cursorVisible()) screenDirty_ = true;
}

void WindowHost::closeRequested() {
  closing_ = false;
  if (options_.onClose) {
    options_.onClose();
    return;
  }
  // As a terminal's hang-up ends a program: the window is put away first,
  // then the signal goes through the handlers in force (a recording ends
  // with a line that says so), and its default action ends the process.
  stop();
  (void)std::fflush(nullptr);
  sigset_t hangUp;
  sigemptyset(&hangUp);
  sigaddset(&hangUp, SIGHUP);
  (void)sigprocmask(SIG_UNBLOCK, &hangUp, nullptr);
  (void)std::raise(SIGHUP);
  (void)std::signal(SIGHUP, SIG_DFL);
  (void)std::raise(SIGHUP);
  std::_Exit(128 + SIGHUP);
}

bool WindowHost::blinkDue() const { return blinking_ && blinkPhaseAt(Clock::now() - started_) != shownPhase_; }

void WindowHost::waitForEvents(int timeoutMilliseconds) {
  // Before a wait the screen is brought up to date; the wait ends in time
  // for the next blink when anything on the screen blinks.
  if (screenDirty_ || blinkDue()) present();
  int timeout = timeoutMilliseconds;
  if (blinking_) {
    const auto blink = std::chrono::duration_cast<std::chrono::milliseconds>(untilNextBlink(Clock::now() - started_));
    timeout = std::clamp(static_cast<int>(blink.count()) + 1, 1, timeoutMilliseconds);
  }
  SDL_Event event;
  if (sdl_->waitEventTimeout(&event, timeout) != 0) handleEvent(event);
  processEvents();
}

void WindowHost::pumpInput(EmulatedPc& pc, InputPoll poll) {
  if (&pc != pc_) return;
  mouseSteps_.pumped();
  const auto now = Clock::now();
  const bool keyboardLook = poll == InputPoll::keyboardCheck || poll == InputPoll::keyboardRead;
  if (keyboardLook || now - lastPump_ >= kEventInterval) {
    lastPump_ = now;
    processEvents();
  }
  if (!running()) return;
  if (pendingKey_.mode != PendingKey::Mode::none && now > pendingKey_.deadline) pendingKey_.settle(*this);
  feedTypeAhead();
  applyMouseQueue();
  Keyboard& keyboard = pc.keyboard();
  if (poll == InputPoll::keyboardRead) {
    // The program waits for a key: so does the front end.
    while (running() && keyboard.pending() == 0) {
      waitForEvents(kReadWaitMilliseconds);
      if (!running()) return;
      feedTypeAhead();
      applyMouseQueue();
    }
  } else if (poll == InputPoll::keyboardCheck) {
    if (keyboard.pending() != 0) {
      emptyChecks_ = 0;
    } else if (++emptyChecks_ >= kBusyChecks) {
      waitForEvents(kIdleWaitMilliseconds);
      if (!running()) return;
      feedTypeAhead();
      applyMouseQueue();
    }
  }
  if (poll == InputPoll::mouse) mouseSteps_.mousePolled();
  restoreTitle();
  if ((screenDirty_ && Clock::now() - lastFrame_ >= kFrameInterval) || blinkDue()) present();
}

}  // namespace fieldbox::window
