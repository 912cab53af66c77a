// A PNG of the emulated screen as the window shows it, whichever front end
// (or none) shows the screen: drawn by the window's renderer with the
// system font, the cursor and blinking characters in their visible phase.
#ifndef FIELDBOX_WINDOW_SCREENSHOT_HPP
#define FIELDBOX_WINDOW_SCREENSHOT_HPP

#include <string>

#include "fieldbox/emulated_pc.hpp"
#include "fieldbox/window/font.hpp"
#include "fieldbox/window/screen_image.hpp"

namespace fieldbox::window {

// The screen's image with the visible blink phase.
void screenImage(EmulatedPc& pc, const Font& font, const RenderOptions& options, PixelBuffer& image);

// Writes the PNG to path. False, with the reason in error, when no font is
// installed or the file cannot be written.
bool saveScreenshot(EmulatedPc& pc, const std::string& path, std::string& error, const RenderOptions& options = {});

}  // namespace fieldbox::window

#endif  // FIELDBOX_WINDOW_SCREENSHOT_HPP
