// A platform that hands every service on to another one. A test derives
// from it and overrides only the services whose answers it wants to change.
#ifndef FIELDBOX_TESTS_SUPPORT_FORWARDING_PLATFORM_HPP
#define FIELDBOX_TESTS_SUPPORT_FORWARDING_PLATFORM_HPP

#include <cstdint>
#include <span>
#include <string_view>

#include "fieldbox/platform.hpp"

namespace fieldbox::test {

// Keeps nothing but the reference, so a derived class that overrides nothing answers as the inner
// platform does. The inner platform has to outlive this one. Calls it makes to its own services
// stay inside it and do not reach an override here. A service added to Platform needs a forwarder
// too, or calls to it will not arrive at the inner platform.
class ForwardingPlatform : public Platform {
 public:
  explicit ForwardingPlatform(Platform& inner) : inner_(inner) {}

  std::uint8_t dosSelectDisk(std::uint8_t drive) override { return inner_.dosSelectDisk(drive); }
  std::uint8_t dosGetCurrentDisk() override { return inner_.dosGetCurrentDisk(); }
  // The area goes on as it was given, and dosGetDiskTransferAddress asks the inner platform for it
  // again; override both if a test needs its own.
  void dosSetDiskTransferAddress(DiskTransferArea area) override { inner_.dosSetDiskTransferAddress(area); }
  DiskTransferArea dosGetDiskTransferAddress() override { return inner_.dosGetDiskTransferAddress(); }
  DosDate dosGetDate() override { return inner_.dosGetDate(); }
  DosTime dosGetTime() override { return inner_.dosGetTime(); }
  DosVersion dosGetVersion() override { return inner_.dosGetVersion(); }
  DosResult dosSetCurrentDirectory(std::string_view path) override { return inner_.dosSetCurrentDirectory(path); }
  // The size is part of the span's type: the caller brings a buffer of exactly 64 characters, and
  // the inner platform gets that same buffer, not a copy.
  DosResult dosGetCurrentDirectory(std::uint8_t drive, std::span<char, 64> buffer) override {
    return inner_.dosGetCurrentDirectory(drive, buffer);
  }
  // dosFindNextFile takes no pattern, so its answer rests on what the inner platform holds. An
  // override that answers this call itself must therefore answer the next ones as well.
  DosResult dosFindFirstFile(std::string_view pattern, std::uint16_t attributes) override {
    return inner_.dosFindFirstFile(pattern, attributes);
  }
  DosResult dosFindNextFile() override { return inner_.dosFindNextFile(); }
  void dosBeginListing() override { inner_.dosBeginListing(); }
  void dosEndListing() override { inner_.dosEndListing(); }
  void videoSetCursorShape(std::uint8_t startLine, std::uint8_t endLine) override {
    inner_.videoSetCursorShape(startLine, endLine);
  }
  void videoSetCursorPosition(std::uint8_t page, std::uint8_t row, std::uint8_t column) override {
    inner_.videoSetCursorPosition(page, row, column);
  }
  CursorInfo videoGetCursorPositionAndShape(std::uint8_t page) override {
    return inner_.videoGetCursorPositionAndShape(page);
  }
  VideoModeInfo videoGetCurrentMode() override { return inner_.videoGetCurrentMode(); }
  EgaInformation videoGetEgaInformation(EgaInformation preset) override {
    return inner_.videoGetEgaInformation(preset);
  }
  DisplayCombination videoGetDisplayCombination() override { return inner_.videoGetDisplayCombination(); }
  Keystroke keyboardReadKeystroke() override { return inner_.keyboardReadKeystroke(); }
  // Checking and reading are forwarded apart: an override of one that promises a key leaves the
  // other asking the inner keyboard.
  KeystrokeCheck keyboardCheckKeystroke() override { return inner_.keyboardCheckKeystroke(); }
  std::uint8_t keyboardGetShiftFlags() override { return inner_.keyboardGetShiftFlags(); }
  void keyboardSetKeyclick(std::uint8_t on) override { inner_.keyboardSetKeyclick(on); }
  std::uint8_t printerInitialize(std::uint16_t printer) override { return inner_.printerInitialize(printer); }
  std::uint8_t printerGetStatus(std::uint16_t printer) override { return inner_.printerGetStatus(printer); }
  std::uint8_t biosDataByte(std::uint16_t offset) override { return inner_.biosDataByte(offset); }
  std::uint16_t biosDataWord(std::uint16_t offset) override { return inner_.biosDataWord(offset); }
  std::uint8_t biosRomByte(std::uint16_t segment, std::uint16_t offset) override {
    return inner_.biosRomByte(segment, offset);
  }
  // The span is the inner platform's own answer, so reading or writing the cells through it passes
  // no method of this class; only the request for it can be changed here.
  std::span<std::uint8_t> screenMemory(std::uint16_t segment) override { return inner_.screenMemory(segment); }
  std::uint8_t portRead(std::uint16_t port) override { return inner_.portRead(port); }
  void portWrite(std::uint16_t port, std::uint8_t value) override { inner_.portWrite(port, value); }
  void interruptsDisable() override { inner_.interruptsDisable(); }
  void interruptsEnable() override { inner_.interruptsEnable(); }
  MouseResetResult mouseReset(std::uint16_t presetButtons) override { return inner_.mouseReset(presetButtons); }
  void mouseShowCursor() override { inner_.mouseShowCursor(); }
  void mouseHideCursor() override { inner_.mouseHideCursor(); }
  MousePosition mouseGetPosition() override { return inner_.mouseGetPosition(); }
  void mouseSetPosition(std::uint16_t x, std::uint16_t y) override { inner_.mouseSetPosition(x, y); }
  MouseButtonEvents mouseGetPressInfo(std::uint16_t button) override { return inner_.mouseGetPressInfo(button); }
  MouseButtonEvents mouseGetReleaseInfo(std::uint16_t button) override { return inner_.mouseGetReleaseInfo(button); }
  void mouseSetHorizontalRange(std::uint16_t low, std::uint16_t high) override {
    inner_.mouseSetHorizontalRange(low, high);
  }
  void mouseSetVerticalRange(std::uint16_t low, std::uint16_t high) override {
    inner_.mouseSetVerticalRange(low, high);
  }
  // One call carries the whole wait, so an override can log or shorten it before handing it on.
  void busyWait(std::uint32_t turns) override { inner_.busyWait(turns); }

 protected:
  // Protected so that an override can ask for the inner answer and change only part of it.
  Platform& inner_;
};

}  // namespace fieldbox::test

#endif  // FIELDBOX_TESTS_SUPPORT_FORWARDING_PLATFORM_HPP
