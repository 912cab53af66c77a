// The emulated display adapter. Until the display is built every service
// answers with zeros and no screen memory is backed.
#include "fieldbox/emulated/video.hpp"

#include "fieldbox/emulated_pc.hpp"

namespace fieldbox {

void Video::setCursorShape(std::uint8_t, std::uint8_t) {}
void Video::setCursorPosition(std::uint8_t, std::uint8_t, std::uint8_t) {}
CursorInfo Video::cursor(std::uint8_t) const { return {}; }
VideoModeInfo Video::currentMode() const { return {}; }
EgaInformation Video::egaInformation(EgaInformation preset) const { return preset; }
DisplayCombination Video::displayCombination() const { return {}; }
std::span<std::uint8_t> Video::memory(std::uint16_t) { return {}; }
std::uint8_t Video::readStatus() { return 0; }

void EmulatedPc::videoSetCursorShape(std::uint8_t startLine, std::uint8_t endLine) {
  video_.setCursorShape(startLine, endLine);
  screenTouched();
}
void EmulatedPc::videoSetCursorPosition(std::uint8_t page, std::uint8_t row, std::uint8_t column) {
  video_.setCursorPosition(page, row, column);
  screenTouched();
}
CursorInfo EmulatedPc::videoGetCursorPositionAndShape(std::uint8_t page) { return video_.cursor(page); }
VideoModeInfo EmulatedPc::videoGetCurrentMode() { return video_.currentMode(); }
EgaInformation EmulatedPc::videoGetEgaInformation(EgaInformation preset) { return video_.egaInformation(preset); }
DisplayCombination EmulatedPc::videoGetDisplayCombination() { return video_.displayCombination(); }
std::span<std::uint8_t> EmulatedPc::screenMemory(std::uint16_t segment) {
  // The caller is about to write: a host shows the result at its next pump.
  screenTouched();
  return video_.memory(segment);
}

}  // namespace fieldbox
