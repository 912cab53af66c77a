// Pixel buffers as PNG files (8-bit RGB, through libpng), and back.
#ifndef FIELDBOX_WINDOW_PNG_HPP
#define FIELDBOX_WINDOW_PNG_HPP

#include <cstdint>
#include <string>
#include <vector>

#include "fieldbox/window/screen_image.hpp"

namespace fieldbox::window {

// False, with the reason in error, when libpng refuses.
bool encodePng(const PixelBuffer& image, std::vector<std::uint8_t>& png, std::string& error);
bool writePng(const PixelBuffer& image, const std::string& path, std::string& error);
// Any PNG, as 0x00RRGGBB pixels; for tests and tools.
bool readPng(const std::string& path, PixelBuffer& image, std::string& error);

}  // namespace fieldbox::window

#endif  // FIELDBOX_WINDOW_PNG_HPP
