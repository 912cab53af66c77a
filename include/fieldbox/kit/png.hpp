/// \file
/// Pixel buffers as PNG files (8-bit RGB), and back. libpng
/// (libpng16.so.16, Debian's libpng16-16) is opened at the first call, so a
/// program that never writes a PNG does not need it; without it every call
/// fails with a message that names the package.
#ifndef FIELDBOX_KIT_PNG_HPP
#define FIELDBOX_KIT_PNG_HPP

#include <cstdint>
#include <string>
#include <vector>

#include "fieldbox/export.h"
#include "fieldbox/kit/screen_image.hpp"

FIELDBOX_API_BEGIN
namespace fieldbox::kit {

/// \addtogroup kit
/// @{

/// Encodes an image as a PNG file in memory.
/// \param image  the pixels.
/// \param[out] png  the file's bytes.
/// \param[out] error  why it failed.
/// \return false for an empty image, or when libpng is missing or refuses.
bool encodePng(const PixelBuffer& image, std::vector<std::uint8_t>& png, std::string& error);

/// Writes an image as a PNG file.
/// \param image  the pixels.
/// \param path  the file to write.
/// \param[out] error  why it failed, with the file's name.
/// \return false for an empty image, or when libpng is missing or the file
///   cannot be written.
bool writePng(const PixelBuffer& image, const std::string& path, std::string& error);

/// Reads any PNG file as 0x00RRGGBB pixels; for tests and tools.
/// \param path  the file to read.
/// \param[out] image  its pixels.
/// \param[out] error  why it failed, with the file's name.
/// \return false when libpng is missing or the file is no PNG it reads.
bool readPng(const std::string& path, PixelBuffer& image, std::string& error);

/// @}

}  // namespace fieldbox::kit
FIELDBOX_API_END

#endif  // FIELDBOX_KIT_PNG_HPP
