// The default platform: a PC emulated inside the process. DOS and the BIOS
// are mapped onto the host (the clock is the host clock, drives are host
// folders), screen memory is plain bytes that a front end may show. Once
// configured it is deterministic; tests build one, script it, call
// routines and read its devices back.
#ifndef FIELDBOX_EMULATED_PC_HPP
#define FIELDBOX_EMULATED_PC_HPP

#include <cstdint>

#include "fieldbox/emulated/bios_data_area.hpp"
#include "fieldbox/emulated/dos_clock.hpp"
#include "fieldbox/emulated/dos_disk.hpp"
#include "fieldbox/emulated/input_tap.hpp"
#include "fieldbox/emulated/keyboard.hpp"
#include "fieldbox/emulated/mouse_driver.hpp"
#include "fieldbox/emulated/printers.hpp"
#include "fieldbox/emulated/speaker.hpp"
#include "fieldbox/emulated/video.hpp"
#include "fieldbox/export.h"
#include "fieldbox/host.hpp"
#include "fieldbox/platform.hpp"

FIELDBOX_API_BEGIN
namespace fieldbox {

class EmulatedPc final : public Platform {
 public:
  EmulatedPc();

  // --- configuration and test controls ----------------------------------
  BiosDataArea& biosData() { return bios_; }
  DosClock& clock() { return clock_; }
  Printers& printers() { return printers_; }
  Video& video() { return video_; }
  Keyboard& keyboard() { return keyboard_; }
  MouseDriver& mouseDriver() { return mouse_; }
  Speaker& speaker() { return speaker_; }
  DosDisk& disk() { return disk_; }

  void setDosVersion(DosVersion version) { dosVersion_ = version; }
  void setModelByte(std::uint8_t model) { modelByte_ = model; }
  std::uint8_t modelByte() const { return modelByte_; }

  // Interrupt masking is counted so a test can check every mask is undone.
  bool interruptsEnabled() const override { return interruptsEnabled_; }
  std::uint32_t interruptMaskCount() const { return maskCount_; }
  std::uint32_t interruptUnmaskCount() const { return unmaskCount_; }

  // The front end, or none. The host must outlive its attachment.
  void attachHost(Host* host) { host_ = host; }
  Host* host() const { return host_; }
  // Where a host comes from when the machine needs one and has none.
  void setHostSource(HostSource* source) { source_ = source; }
  // What a recording watches: every look at the input, and the keys, flags,
  // mouse events and clock readings that come in; null for none. The tap
  // must outlive its attachment.
  void setInputTap(InputTap* tap);
  InputTap* inputTap() const { return tap_; }

  // --- Platform ----------------------------------------------------------
  std::uint8_t dosSelectDisk(std::uint8_t drive) override;
  std::uint8_t dosGetCurrentDisk() override;
  void dosSetDiskTransferAddress(DiskTransferArea area) override;
  DiskTransferArea dosGetDiskTransferAddress() override;
  DosDate dosGetDate() override;
  DosTime dosGetTime() override;
  DosVersion dosGetVersion() override;
  DosResult dosSetCurrentDirectory(std::string_view path) override;
  DosResult dosGetCurrentDirectory(std::uint8_t drive, std::span<char, kDosPathBufferSize> buffer) override;
  DosResult dosFindFirstFile(std::string_view pattern, std::uint16_t attributes) override;
  DosResult dosFindNextFile() override;
  void dosBeginListing() override;
  void dosEndListing() override;

  void videoSetCursorShape(std::uint8_t startLine, std::uint8_t endLine) override;
  void videoSetCursorPosition(std::uint8_t page, std::uint8_t row, std::uint8_t column) override;
  CursorInfo videoGetCursorPositionAndShape(std::uint8_t page) override;
  VideoModeInfo videoGetCurrentMode() override;
  EgaInformation videoGetEgaInformation(EgaInformation preset) override;
  DisplayCombination videoGetDisplayCombination() override;

  Keystroke keyboardReadKeystroke() override;
  KeystrokeCheck keyboardCheckKeystroke() override;
  std::uint8_t keyboardGetShiftFlags() override;
  void keyboardSetKeyclick(std::uint8_t on) override;
  void keyboardIdle(bool waitsOnlyForInput) override { waitsOnlyForInput_ = waitsOnlyForInput; }
  // A routine's loop waits for input and nothing else (keyboardIdle).
  bool waitsOnlyForInput() const { return waitsOnlyForInput_; }

  std::uint8_t printerInitialize(std::uint16_t printer) override;
  std::uint8_t printerGetStatus(std::uint16_t printer) override;

  std::uint8_t biosDataByte(std::uint16_t offset) override;
  std::uint16_t biosDataWord(std::uint16_t offset) override;
  std::uint8_t biosRomByte(std::uint16_t segment, std::uint16_t offset) override;

  std::span<std::uint8_t> screenMemory(std::uint16_t segment) override;

  std::uint8_t portRead(std::uint16_t port) override;
  void portWrite(std::uint16_t port, std::uint8_t value) override;
  void interruptsDisable() override;
  void interruptsEnable() override;

  MouseResetResult mouseReset(std::uint16_t presetButtons) override;
  void mouseShowCursor() override;
  void mouseHideCursor() override;
  MousePosition mouseGetPosition() override;
  void mouseSetPosition(std::uint16_t x, std::uint16_t y) override;
  MouseButtonEvents mouseGetPressInfo(std::uint16_t button) override;
  MouseButtonEvents mouseGetReleaseInfo(std::uint16_t button) override;
  void mouseSetHorizontalRange(std::uint16_t low, std::uint16_t high) override;
  void mouseSetVerticalRange(std::uint16_t low, std::uint16_t high) override;

  void busyWait(std::uint32_t turns) override;

 private:
  void pump(InputPoll poll) {
    if (host_ == nullptr && source_ != nullptr) host_ = source_->hostFor(*this);
    if (tap_ != nullptr) tap_->pollBegins(poll);
    if (host_ != nullptr) host_->pumpInput(*this, poll);
    if (tap_ != nullptr) tap_->pollEnds(poll);
  }
  void screenTouched() {
    if (host_ == nullptr && source_ != nullptr) host_ = source_->hostFor(*this);
    if (host_ != nullptr) host_->screenChanged(*this);
  }

  BiosDataArea bios_;
  DosClock clock_;
  Printers printers_;
  Video video_{bios_};
  Keyboard keyboard_{bios_};
  MouseDriver mouse_;
  Speaker speaker_;
  DosDisk disk_;
  DosVersion dosVersion_{5, 0};
  std::uint8_t modelByte_ = kModelAt;
  bool interruptsEnabled_ = true;
  bool waitsOnlyForInput_ = false;
  std::uint32_t maskCount_ = 0;
  std::uint32_t unmaskCount_ = 0;
  Host* host_ = nullptr;
  HostSource* source_ = nullptr;
  InputTap* tap_ = nullptr;
};

// The machine in force at load. Its host comes from the library's choice
// of front end (fieldbox/frontend.hpp) the first time a routine needs one.
EmulatedPc& defaultPc();

}  // namespace fieldbox
FIELDBOX_API_END

#endif  // FIELDBOX_EMULATED_PC_HPP
