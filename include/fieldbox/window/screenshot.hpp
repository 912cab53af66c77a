/// \file
/// A PNG of the emulated screen as the window shows it, whichever front end
/// (or none) shows the screen: drawn by the window's renderer with the
/// system font, the cursor and blinking characters in their visible phase.
#ifndef FIELDBOX_WINDOW_SCREENSHOT_HPP
#define FIELDBOX_WINDOW_SCREENSHOT_HPP

#include <string>

#include "fieldbox/emulated_pc.hpp"
#include "fieldbox/export.h"
#include "fieldbox/kit/font.hpp"
#include "fieldbox/kit/screen_image.hpp"

FIELDBOX_API_BEGIN
namespace fieldbox::window {

/// \addtogroup window
/// @{

/// The screen's image with the cursor and blinking characters shown.
/// \param pc  the machine.
/// \param font  the font to draw in.
/// \param options  how the screen is drawn.
/// \param[out] image  the image, 720 x 400 in a text mode with a 16-line font.
void screenImage(EmulatedPc& pc, const kit::Font& font, const kit::RenderOptions& options, kit::PixelBuffer& image);

/// Writes a PNG of the screen.
/// \param pc  the machine.
/// \param path  the file to write.
/// \param[out] error  why it failed.
/// \param options  how the screen is drawn.
/// \return false when no font is installed, libpng is missing, or the file
///   cannot be written.
bool saveScreenshot(EmulatedPc& pc, const std::string& path, std::string& error,
                    const kit::RenderOptions& options = {});

/// @}

}  // namespace fieldbox::window
FIELDBOX_API_END

#endif  // FIELDBOX_WINDOW_SCREENSHOT_HPP
