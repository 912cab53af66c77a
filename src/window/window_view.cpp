// The window and its picture: SDL's video, the window sized for the
// screen, the renderer's image scaled into the window's surface, the host
// pointer, the title and Print Screen.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "fieldbox/kit/png.hpp"
#include "frontend/program_name.hpp"
#include "window/window_state.hpp"
#include "window/x11_errors.hpp"

namespace fieldbox::window {
namespace {

// A saved screenshot's name stays in the title this long.
constexpr auto kTitleNotice = std::chrono::seconds(3);
constexpr int kMinimumWidth = 320;
constexpr int kMinimumHeight = 200;
constexpr int kAspectWidth = 4;
constexpr int kAspectHeight = 3;
constexpr const char* kNoDisplay =
    "fieldbox: cannot open a window: no display was found (DISPLAY and WAYLAND_DISPLAY are unset or unreachable)";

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

bool WindowHost::State::startVideo(std::string& error) {
  // The program keeps its own signals: Ctrl+C in the terminal that started
  // it ends it as it would without a window.
  sdl->setHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The window's own framebuffer, no renderer behind it: the pixels shown
  // are the pixels drawn.
  sdl->setHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  sdl->setHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  sdl->setHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  if (chosen == nullptr && std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
    error = kNoDisplay;
    return false;
  }
  // Before SDL's X11 video starts, which keeps the handler in force then
  // and puts it back as it closes its connections, when the stale message's
  // error may still come.
  passStaleWakeUps();
  if (sdl->initSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("fieldbox: cannot open a window (is there a display? DISPLAY or WAYLAND_DISPLAY): ") +
            sdl->getError();
    return false;
  }
  videoStarted = true;
  // With no display SDL falls back to drivers that show nothing; those
  // serve only when asked for by name (tests, headless tools).
  const std::string_view driver = sdl->getCurrentVideoDriver() != nullptr ? sdl->getCurrentVideoDriver() : "";
  if ((driver == "offscreen" || driver == "dummy") && (chosen == nullptr || driver != chosen)) {
    error = kNoDisplay;
    sdl->quitSubSystem(SDL_INIT_VIDEO);
    videoStarted = false;
    return false;
  }
  x11 = driver == "x11";
  return true;
}

bool WindowHost::State::openWindow(EmulatedPc& machine, std::string& error) {
  snapshot = kit::captureScreen(machine);
  const kit::ScreenGeometry geometry = kit::geometryOf(snapshot, *font);
  int scale = options.scale;
  if (scale <= 0) {
    SDL_DisplayMode display{};
    scale = 1;
    if (sdl->getDesktopDisplayMode(0, &display) == 0) {
      const int aspectHeight = options.aspect43 ? geometry.width * kAspectHeight / kAspectWidth : geometry.height;
      scale = std::max(1, std::min(display.w * 3 / 4 / geometry.width, display.h * 3 / 4 / aspectHeight));
    }
  }
  const int width = geometry.width * scale;
  const int height = options.aspect43 ? width * kAspectHeight / kAspectWidth : geometry.height * scale;
  title = options.title.empty() ? frontend::windowTitle() : options.title;
  Uint32 flags = SDL_WINDOW_RESIZABLE;
  if (options.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window = sdl->createWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (window == nullptr) {
    error = std::string("fieldbox: cannot open a window: ") + sdl->getError();
    sdl->quitSubSystem(SDL_INIT_VIDEO);
    videoStarted = false;
    return false;
  }
  sdl->setWindowMinimumSize(window, kMinimumWidth, kMinimumHeight);
  return true;
}

void WindowHost::State::closeWindow() {
  if (pointerHidden) sdl->showCursor(SDL_ENABLE);
  pointerHidden = false;
  sdl->stopTextInput();
  sdl->destroyWindow(window);
  window = nullptr;
  if (videoStarted) sdl->quitSubSystem(SDL_INIT_VIDEO);
  videoStarted = false;
  pendingKey = {};
}

// --- showing the screen ----------------------------------------------------------

void WindowHost::State::present() {
  if (pc == nullptr) return;
  const auto at = now();
  restoreTitle();
  snapshot = kit::captureScreen(*pc);
  const kit::BlinkPhase phase = kit::blinkPhaseAt(at - started);
  const int width = image.width;
  const int height = image.height;
  painter.paint(snapshot, *font, phase, kit::RenderOptions{options.brightBackground}, image, dirty);
  shownPhase = phase;
  blinking =
      snapshot.text &&
      ((snapshot.cursorShown && kit::cursorLines(snapshot.cursorStart, snapshot.cursorEnd, font->height).shown) ||
       (!options.brightBackground &&
        std::any_of(snapshot.cells.begin(), snapshot.cells.begin() + snapshot.columns * kit::kTextRows,
                    [](Video::Cell cell) { return (cell.attribute & 0x80) != 0; })));
  if (image.width != width || image.height != height) needLayout = true;
  if (needLayout) {
    layout();
    ++framesShown;
  } else if (!dirty.empty()) {
    drawChanged();
    ++framesShown;
  }
  pump.shown();
  showHostPointer();
}

// The changed parts of the image into the window, and only those parts of
// the window to the display.
void WindowHost::State::drawChanged() {
  SDL_Surface* surface = sdl->getWindowSurface(window);
  if (surface == nullptr) return;
  std::vector<SDL_Rect> rects;
  rects.reserve(dirty.size());
  if (SDL_MUSTLOCK(surface)) sdl->lockSurface(surface);
  for (const kit::PixelRect& area : dirty) {
    const auto columnFrom = std::lower_bound(columnMap.begin(), columnMap.end(), area.x) - columnMap.begin();
    const auto columnTo = std::lower_bound(columnMap.begin(), columnMap.end(), area.x + area.width) - columnMap.begin();
    const auto rowFrom = std::lower_bound(rowMap.begin(), rowMap.end(), area.y) - rowMap.begin();
    const auto rowTo = std::lower_bound(rowMap.begin(), rowMap.end(), area.y + area.height) - rowMap.begin();
    if (columnTo <= columnFrom || rowTo <= rowFrom) continue;
    const kit::PixelRect shown{target.x + static_cast<int>(columnFrom), target.y + static_cast<int>(rowFrom),
                               static_cast<int>(columnTo - columnFrom), static_cast<int>(rowTo - rowFrom)};
    blit(shown);
    rects.push_back({shown.x, shown.y, shown.width, shown.height});
  }
  if (SDL_MUSTLOCK(surface)) sdl->unlockSurface(surface);
  if (!rects.empty()) sdl->updateWindowSurfaceRects(window, rects.data(), static_cast<int>(rects.size()));
}

// Where the image goes in the window and which of its pixels each window
// pixel shows; then the whole window is drawn.
void WindowHost::State::layout() {
  needLayout = false;
  SDL_Surface* surface = sdl->getWindowSurface(window);
  if (surface == nullptr || image.width == 0 || image.height == 0) return;
  const int width = surface->w;
  const int height = surface->h;
  int shownWidth = 0;
  int shownHeight = 0;
  if (options.aspect43) {
    shownWidth = std::min(width, height * kAspectWidth / kAspectHeight);
    shownHeight = shownWidth * kAspectHeight / kAspectWidth;
  } else {
    const int scale = std::min(width / image.width, height / image.height);
    if (scale >= 1) {
      shownWidth = image.width * scale;
      shownHeight = image.height * scale;
    } else {
      // A window smaller than the screen shows it smaller, in proportion.
      shownWidth = std::min(width, height * image.width / image.height);
      shownHeight = shownWidth * image.height / image.width;
    }
  }
  shownWidth = std::max(shownWidth, 1);
  shownHeight = std::max(shownHeight, 1);
  target = {(width - shownWidth) / 2, (height - shownHeight) / 2, shownWidth, shownHeight};
  columnMap.resize(static_cast<std::size_t>(shownWidth));
  for (int x = 0; x < shownWidth; ++x) columnMap[static_cast<std::size_t>(x)] = x * image.width / shownWidth;
  rowMap.resize(static_cast<std::size_t>(shownHeight));
  for (int y = 0; y < shownHeight; ++y) rowMap[static_cast<std::size_t>(y)] = y * image.height / shownHeight;

  if (SDL_MUSTLOCK(surface)) sdl->lockSurface(surface);
  sdl->fillRect(surface, nullptr, sdl->mapRgb(surface->format, 0, 0, 0));
  blit(target);
  if (SDL_MUSTLOCK(surface)) sdl->unlockSurface(surface);
  sdl->updateWindowSurface(window);
}

// Copies the image into the window's surface for the window pixels of
// area (which lies inside target), scaling by the maps.
void WindowHost::State::blit(const kit::PixelRect& area) {
  SDL_Surface* surface = sdl->getWindowSurface(window);
  if (surface == nullptr) return;
  const SDL_PixelFormat* format = surface->format;
  const bool native =
      format->BytesPerPixel == 4 && format->Rmask == 0xFF0000 && format->Gmask == 0x00FF00 && format->Bmask == 0x0000FF;
  for (int y = area.y; y < area.y + area.height; ++y) {
    const std::uint32_t* source =
        image.pixels.data() + static_cast<std::size_t>(rowMap[static_cast<std::size_t>(y - target.y)]) *
                                  static_cast<std::size_t>(image.width);
    auto* line = static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
    for (int x = area.x; x < area.x + area.width; ++x) {
      const std::uint32_t pixel = source[columnMap[static_cast<std::size_t>(x - target.x)]];
      if (native) {
        reinterpret_cast<std::uint32_t*>(line)[x] = pixel;
      } else {
        const Uint32 mapped = sdl->mapRgb(format, static_cast<Uint8>(pixel >> 16), static_cast<Uint8>(pixel >> 8),
                                          static_cast<Uint8>(pixel));
        std::memcpy(line + x * format->BytesPerPixel, &mapped, format->BytesPerPixel);
      }
    }
  }
}

// The host's pointer hides over the screen while the driver shows its own.
void WindowHost::State::showHostPointer() {
  const bool over = pointerX >= target.x && pointerX < target.x + target.width && pointerY >= target.y &&
                    pointerY < target.y + target.height;
  const bool hide = over && pc != nullptr && pc->mouseDriver().cursorVisible();
  if (hide == pointerHidden) return;
  pointerHidden = hide;
  sdl->showCursor(hide ? SDL_DISABLE : SDL_ENABLE);
}

bool WindowHost::State::blinkDue() const { return blinking && kit::blinkPhaseAt(now() - started) != shownPhase; }

// --- the title and screenshots ----------------------------------------------------

bool WindowHost::State::screenshot(const std::string& path, std::string& error) {
  if (pc == nullptr) {
    error = "fieldbox: the window is not open";
    return false;
  }
  kit::PixelBuffer picture;
  kit::renderScreen(kit::captureScreen(*pc), *font, kit::BlinkPhase{}, kit::RenderOptions{options.brightBackground},
                    picture);
  return kit::writePng(picture, path, error);
}

void WindowHost::State::takeScreenshot() {
  const std::string name = screenshotName(options.screenshotFolder);
  std::string error;
  if (screenshot(name, error)) {
    lastScreenshot = name;
    setTitle(title + " - saved " + name);
  } else {
    setTitle(title + " - no screenshot: " + error);
  }
}

void WindowHost::State::restoreTitle() {
  if (titleRestoreAt == kit::Clock::time_point{} || now() < titleRestoreAt) return;
  titleRestoreAt = {};
  sdl->setWindowTitle(window, title.c_str());
}

void WindowHost::State::setTitle(const std::string& text) {
  sdl->setWindowTitle(window, text.c_str());
  titleRestoreAt = now() + kTitleNotice;
}

}  // namespace fieldbox::window
