/// \file
/// The sixteen text colours as the VGA shows them after a mode set, for
/// every front end that draws colours itself: the window's and the page's
/// pixels, screenshots, and a terminal that takes 24-bit colour.
#ifndef FIELDBOX_KIT_PALETTE_HPP
#define FIELDBOX_KIT_PALETTE_HPP

#include <array>
#include <cstdint>

#include "fieldbox/export.h"

FIELDBOX_API_BEGIN
namespace fieldbox::kit {

/// \addtogroup kit
/// @{

/// The VGA's default palette, 0x00RRGGBB, by PC colour number (bit 0 blue,
/// bit 1 green, bit 2 red, bit 3 intense). Brown is the one colour whose
/// green is halved rather than full.
inline constexpr std::array<std::uint32_t, 16> kVgaPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

/// A colour of the palette.
/// \param colour  the PC colour; only its low four bits count.
/// \return the colour as 0x00RRGGBB.
constexpr std::uint32_t paletteColour(std::uint8_t colour) { return kVgaPalette[colour & 0x0F]; }

/// @}

}  // namespace fieldbox::kit
FIELDBOX_API_END

#endif  // FIELDBOX_KIT_PALETTE_HPP
