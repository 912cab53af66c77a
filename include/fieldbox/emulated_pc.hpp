/// \file
/// The default platform: a PC emulated inside the process. DOS and the BIOS
/// are mapped onto the host (the clock is the host clock, drives are host
/// folders), screen memory is plain bytes that a front end may show. Once
/// configured it is deterministic; tests build one, script it, call
/// routines and read its devices back.
#ifndef FIELDBOX_EMULATED_PC_HPP
#define FIELDBOX_EMULATED_PC_HPP

#include <cstdint>

#include "fieldbox/emulated/bios_data_area.hpp"
#include "fieldbox/emulated/dos_clock.hpp"
#include "fieldbox/emulated/dos_disk.hpp"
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

class InputTap;  // a recording's view of the input (the library's own)

/// \defgroup emulated The emulated PC
/// \brief The PC the routines run on inside the process, its devices, and
/// the seam to the front end that shows it.
///
/// The default machine (defaultPc()) is the platform in force at load; a
/// program that drives a machine of its own, or a test, builds an
/// EmulatedPc, sets its devices up, puts it in force with setPlatform() and
/// reads its devices back. Each device answers its services as the PC's
/// does, and has controls of its own for a front end or a test: keys and
/// mouse events put in, the clock fixed, the adapter chosen, logs read.
/// @{

/// \defgroup devices The emulated PC's devices
/// \ingroup emulated
/// \brief The BIOS data area, the DOS clock and disk, the BIOS keyboard,
/// the mouse driver, the printer ports, the speaker with its timer, and the
/// display adapter, each as an EmulatedPc holds it.
///
/// Each device keeps its state where the PC keeps it (the BIOS data area
/// for the keyboard buffer, the video mode and the cursors) and answers the
/// services as the PC does; the controls beside the services set a device
/// up and read it back without a service call, so a test's checks leave no
/// trace in the logs the devices keep.

/// The PC emulated inside the process: the platform's services answered by
/// its devices.
class EmulatedPc final : public Platform {
 public:
  /// A machine as a program finds it at start: a VGA with a colour display
  /// in mode 3, DOS 5.0, the model byte of an AT, drive C: on the working
  /// folder, the mouse driver installed, the host's clock, and no host.
  EmulatedPc();

  // --- configuration and test controls ----------------------------------
  /// \return the BIOS data area.
  BiosDataArea& biosData() { return bios_; }
  /// \return the clock behind DOS Get Date and Get Time.
  DosClock& clock() { return clock_; }
  /// \return the printer ports.
  Printers& printers() { return printers_; }
  /// \return the display adapter.
  Video& video() { return video_; }
  /// \return the BIOS keyboard.
  Keyboard& keyboard() { return keyboard_; }
  /// \return the mouse driver.
  MouseDriver& mouseDriver() { return mouse_; }
  /// \return the speaker, its timer and the busy-wait time base.
  Speaker& speaker() { return speaker_; }
  /// \return the DOS drives and file search.
  DosDisk& disk() { return disk_; }

  /// Sets what DOS Get Version answers (5.0 at start).
  /// \param version  the version.
  void setDosVersion(DosVersion version) { dosVersion_ = version; }
  /// Sets the ROM's model byte (kModelAt at start).
  /// \param model  the byte at F000:FFFE.
  void setModelByte(std::uint8_t model) { modelByte_ = model; }
  /// \return the ROM's model byte.
  std::uint8_t modelByte() const { return modelByte_; }

  /// Interrupt masking is counted so a test can check every mask is undone.
  /// \return true while unmasked.
  bool interruptsEnabled() const override { return interruptsEnabled_; }
  /// \return the CLIs so far.
  std::uint32_t interruptMaskCount() const { return maskCount_; }
  /// \return the STIs so far.
  std::uint32_t interruptUnmaskCount() const { return unmaskCount_; }

  /// Attaches the front end, or none.
  /// \param host  the host, or null; it must outlive its attachment.
  void attachHost(Host* host) { host_ = host; }
  /// \return the front end attached, or null.
  Host* host() const { return host_; }
  /// Where a host comes from when the machine needs one and has none.
  /// \param source  the source, or null for none.
  void setHostSource(HostSource* source) { source_ = source; }
  /// \cond
  // The library's own: what a recording watches, every look at the input,
  // and the keys, flags, mouse events and clock readings that come in; null
  // for none. The tap must outlive its attachment.
  FIELDBOX_INTERNAL void setInputTap(InputTap* tap);
  FIELDBOX_INTERNAL InputTap* inputTap() const { return tap_; }
  /// \endcond

  // --- Platform ----------------------------------------------------------
  std::uint8_t dosSelectDisk(std::uint8_t drive) override;
  std::uint8_t dosGetCurrentDisk() override;
  void dosSetDiskTransferAddress(DiskTransferArea area) override;
  DiskTransferArea dosGetDiskTransferAddress() override;
  DosDate dosGetDate() override;
  DosTime dosGetTime() override;
  DosVersion dosGetVersion() override;
  DosResult dosSetCurrentDirectory(std::string_view path) override;
  /// DOS function 47h, Get Current Directory, of the drives of disk().
  /// \param drive  0 is the current drive, 1 is A:.
  /// \param[out] buffer  the path from the root, zero-terminated, without
  ///   drive or leading backslash.
  /// \return failed with kDosInvalidDrive for a drive not mounted.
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
  /// Whether a routine's loop waits for input and nothing else, as it
  /// said through keyboardIdle: a front end may then sleep until input
  /// comes.
  /// \return true from keyboardIdle(true) to keyboardIdle(false).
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
  void pump(InputPoll poll);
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

/// The machine in force at load. Its host comes from the library's choice
/// of front end (fieldbox/frontend.hpp) the first time a routine needs one.
/// \return the default machine.
EmulatedPc& defaultPc();

/// @}

}  // namespace fieldbox
FIELDBOX_API_END

#endif  // FIELDBOX_EMULATED_PC_HPP
