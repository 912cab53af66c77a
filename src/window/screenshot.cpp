// Screenshots through the renderer, from C++ and from C.
#include "fieldbox/window/screenshot.hpp"

#include <algorithm>
#include <cstring>

#include "fieldbox/kit/png.hpp"
#include "fieldbox/platform.hpp"
#include "fieldbox/window/screenshot.h"

namespace fieldbox::window {

// Uses the default blink phase, so the picture does not depend on when it is taken.
void screenImage(EmulatedPc& pc, const kit::Font& font, const kit::RenderOptions& options, kit::PixelBuffer& image) {
  renderScreen(kit::captureScreen(pc), font, kit::BlinkPhase{}, options, image);
}

// Looks up the font first, so without one it returns false with the reason in error and no file is
// written.
bool saveScreenshot(EmulatedPc& pc, const std::string& path, std::string& error, const kit::RenderOptions& options) {
  const kit::Font* font = kit::systemFont(error);
  if (font == nullptr) return false;
  kit::PixelBuffer image;
  screenImage(pc, *font, options, image);
  return kit::writePng(image, path, error);
}

}  // namespace fieldbox::window

// Returns 0 on success and -1 on failure. The error buffer is optional and receives an empty
// string on success.
extern "C" int fieldbox_screenshot(const char* path, char* error, size_t errorSize) {
  std::string reason;
  auto* pc = dynamic_cast<fieldbox::EmulatedPc*>(&fieldbox::platform());
  bool saved = false;
  if (path == nullptr) {
    reason = "fieldbox: no file name for the screenshot";
  } else if (pc == nullptr) {
    reason = "fieldbox: the platform in force is no emulated PC, so it has no screen to take";
  } else {
    saved = fieldbox::window::saveScreenshot(*pc, path, reason);
  }
  if (error != nullptr && errorSize > 0) {
    // One byte is held back for the terminator, so a longer reason is cut: a buffer of 4 takes 3
    // characters.
    const std::size_t length = saved ? 0 : std::min(reason.size(), errorSize - 1);
    std::memcpy(error, reason.data(), length);
    error[length] = '\0';
  }
  return saved ? 0 : -1;
}
