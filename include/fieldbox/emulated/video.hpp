// The emulated display adapter: video mode, pages, cursors, screen memory
// and the colour adapter's status register.
#ifndef FIELDBOX_EMULATED_VIDEO_HPP
#define FIELDBOX_EMULATED_VIDEO_HPP

#include <cstdint>
#include <span>

#include "fieldbox/emulated/bios_data_area.hpp"
#include "fieldbox/platform.hpp"

namespace fieldbox {

class Video {
 public:
  explicit Video(BiosDataArea& bios) : bios_(bios) {}

  void setCursorShape(std::uint8_t startLine, std::uint8_t endLine);
  void setCursorPosition(std::uint8_t page, std::uint8_t row, std::uint8_t column);
  CursorInfo cursor(std::uint8_t page) const;
  VideoModeInfo currentMode() const;
  EgaInformation egaInformation(EgaInformation preset) const;
  DisplayCombination displayCombination() const;
  std::span<std::uint8_t> memory(std::uint16_t segment);
  std::uint8_t readStatus();

 private:
  BiosDataArea& bios_;
};

}  // namespace fieldbox

#endif  // FIELDBOX_EMULATED_VIDEO_HPP
