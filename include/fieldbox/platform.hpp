// The one interface through which the routines reach the machine: MS-DOS,
// the BIOS services and data area, text screen memory, I/O ports, interrupt
// masking, the mouse driver and the busy-wait time base.
//
// Each method is one documented service of the PC. Results a service hands
// back in registers come back as small records. Every service has a body
// here, so a program's own platform overrides only what it has: a service
// it lacks answers with zeros and does nothing, except where a PC without
// the service answers otherwise (a port that reads FFh, an EGA query that
// changes nothing, a mouse reset that leaves the caller's preset, DOS calls
// that fail: no directory, no drive, no more files). A platform never
// throws from inside a routine.
#ifndef FIELDBOX_PLATFORM_HPP
#define FIELDBOX_PLATFORM_HPP

#include <cstdint>
#include <iosfwd>
#include <span>
#include <string_view>

#include "fieldbox/export.h"
#include "fieldbox/pc_facts.hpp"

FIELDBOX_API_BEGIN
namespace fieldbox {

// --- records of the services' answers -------------------------------------

struct DosDate {
  std::uint16_t year = 0;
  std::uint8_t month = 0;    // 1-12
  std::uint8_t day = 0;      // 1-31
  std::uint8_t weekday = 0;  // 0 = Sunday
  friend bool operator==(const DosDate&, const DosDate&) = default;
};

struct DosTime {
  std::uint8_t hour = 0;
  std::uint8_t minute = 0;
  std::uint8_t second = 0;
  std::uint8_t hundredths = 0;
  friend bool operator==(const DosTime&, const DosTime&) = default;
};

struct DosVersion {
  std::uint8_t major = 0;
  std::uint8_t minor = 0;
  friend bool operator==(const DosVersion&, const DosVersion&) = default;
};

// The carry flag and the error code in AX that a DOS function sets.
struct DosResult {
  bool failed = false;
  std::uint16_t errorCode = 0;
  friend bool operator==(const DosResult&, const DosResult&) = default;
};

// The disk transfer area a file search fills (its layout is in pc_facts.hpp).
using DiskTransferArea = std::span<std::uint8_t>;

struct VideoModeInfo {
  std::uint8_t mode = 0;
  std::uint8_t columns = 0;
  std::uint8_t activePage = 0;
  friend bool operator==(const VideoModeInfo&, const VideoModeInfo&) = default;
};

struct CursorInfo {
  std::uint8_t row = 0;
  std::uint8_t column = 0;
  std::uint8_t startLine = 0;  // CH: bit 5 set hides the cursor
  std::uint8_t endLine = 0;    // CL
  friend bool operator==(const CursorInfo&, const CursorInfo&) = default;
};

// Video function 12h/10h. The caller presets BL (memory size byte) to 10h
// and BH (mode byte) to 0FFh; both unchanged on return means no EGA answered.
struct EgaInformation {
  std::uint8_t modeByte = 0xFF;    // BH: 0 colour, else monochrome
  std::uint8_t memoryByte = 0x10;  // BL
  friend bool operator==(const EgaInformation&, const EgaInformation&) = default;
};

// Video function 1Ah/00h: AL comes back as 1Ah when the function exists.
struct DisplayCombination {
  std::uint8_t functionCode = 0;      // AL
  std::uint8_t activeDisplay = 0;     // BL
  std::uint8_t alternateDisplay = 0;  // BH
  friend bool operator==(const DisplayCombination&, const DisplayCombination&) = default;
};

struct Keystroke {
  std::uint8_t character = 0;
  std::uint8_t scanCode = 0;
  friend bool operator==(const Keystroke&, const Keystroke&) = default;
};

// Keyboard function 01h: the zero flag clear means a key waits, and AX
// then holds it without removing it from the buffer.
struct KeystrokeCheck {
  bool available = false;
  Keystroke key;
  friend bool operator==(const KeystrokeCheck&, const KeystrokeCheck&) = default;
};

// Mouse driver function 0.
struct MouseResetResult {
  std::uint16_t status = 0;   // AX: 0xFFFF when a driver is installed
  std::uint16_t buttons = 0;  // BX: the preset survives when none answers
  friend bool operator==(const MouseResetResult&, const MouseResetResult&) = default;
};

// Mouse driver function 3.
struct MousePosition {
  std::uint16_t buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle
  std::uint16_t x = 0;
  std::uint16_t y = 0;
  friend bool operator==(const MousePosition&, const MousePosition&) = default;
};

// Mouse driver functions 5 and 6.
struct MouseButtonEvents {
  std::uint16_t buttons = 0;  // the current button bits
  std::uint16_t count = 0;    // presses or releases since the last ask
  std::uint16_t x = 0;        // position at the last of them
  std::uint16_t y = 0;
  friend bool operator==(const MouseButtonEvents&, const MouseButtonEvents&) = default;
};

// Each record prints as its fields, for tests that compare whole records.
std::ostream& operator<<(std::ostream& out, const DosDate& value);
std::ostream& operator<<(std::ostream& out, const DosTime& value);
std::ostream& operator<<(std::ostream& out, const DosVersion& value);
std::ostream& operator<<(std::ostream& out, const DosResult& value);
std::ostream& operator<<(std::ostream& out, const VideoModeInfo& value);
std::ostream& operator<<(std::ostream& out, const CursorInfo& value);
std::ostream& operator<<(std::ostream& out, const EgaInformation& value);
std::ostream& operator<<(std::ostream& out, const DisplayCombination& value);
std::ostream& operator<<(std::ostream& out, const Keystroke& value);
std::ostream& operator<<(std::ostream& out, const KeystrokeCheck& value);
std::ostream& operator<<(std::ostream& out, const MouseResetResult& value);
std::ostream& operator<<(std::ostream& out, const MousePosition& value);
std::ostream& operator<<(std::ostream& out, const MouseButtonEvents& value);

// --- the interface ---------------------------------------------------------

class Platform {
 public:
  Platform() = default;
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;
  virtual ~Platform() = default;

  // MS-DOS, interrupt 21h.
  virtual std::uint8_t dosSelectDisk(std::uint8_t /*drive*/) { return {}; }  // 0Eh; returns the drive count
  virtual std::uint8_t dosGetCurrentDisk() { return {}; }                    // 19h; 0 = A:
  virtual void dosSetDiskTransferAddress(DiskTransferArea /*area*/) {}       // 1Ah
  virtual DiskTransferArea dosGetDiskTransferAddress() { return {}; }        // 2Fh
  virtual DosDate dosGetDate() { return {}; }                                // 2Ah
  virtual DosTime dosGetTime() { return {}; }                                // 2Ch
  virtual DosVersion dosGetVersion() { return {}; }                          // 30h
  virtual DosResult dosSetCurrentDirectory(std::string_view /*path*/) { return {true, kDosPathNotFound}; }  // 3Bh
  // 47h: the path from the root, zero-terminated, without drive or leading
  // backslash, into a 64-byte buffer. drive 0 is the current drive.
  virtual DosResult dosGetCurrentDirectory(std::uint8_t /*drive*/, std::span<char, 64> /*buffer*/) {
    return {true, kDosInvalidDrive};
  }
  virtual DosResult dosFindFirstFile(std::string_view /*pattern*/, std::uint16_t /*attributes*/) {
    return {true, kDosNoMoreFiles};
  }                                                                        // 4Eh
  virtual DosResult dosFindNextFile() { return {true, kDosNoMoreFiles}; }  // 4Fh
  // Not DOS services: a routine brackets its run of the directory services
  // above with these. Within the bracket a platform whose folders others may
  // change at any moment may answer from what it has read since the bracket
  // opened, so that a walk reads each folder once; outside, every service
  // sees the folders as they are. Brackets nest. A platform with nothing
  // to keep needs neither.
  virtual void dosBeginListing() {}
  virtual void dosEndListing() {}

  // BIOS video, interrupt 10h.
  virtual void videoSetCursorShape(std::uint8_t /*startLine*/, std::uint8_t /*endLine*/) {}                     // 01h
  virtual void videoSetCursorPosition(std::uint8_t /*page*/, std::uint8_t /*row*/, std::uint8_t /*column*/) {}  // 02h
  virtual CursorInfo videoGetCursorPositionAndShape(std::uint8_t /*page*/) { return {}; }                       // 03h
  virtual VideoModeInfo videoGetCurrentMode() { return {}; }                                                    // 0Fh
  virtual EgaInformation videoGetEgaInformation(EgaInformation preset) { return preset; }  // 12h/10h
  virtual DisplayCombination videoGetDisplayCombination() { return {}; }                   // 1Ah/00h

  // BIOS keyboard, interrupt 16h.
  virtual Keystroke keyboardReadKeystroke() { return {}; }        // 00h
  virtual KeystrokeCheck keyboardCheckKeystroke() { return {}; }  // 01h
  virtual std::uint8_t keyboardGetShiftFlags() { return {}; }     // 02h
  virtual void keyboardSetKeyclick(std::uint8_t /*on*/) {}        // 04h
  // No BIOS service: a routine's wait loop says that, until it says false
  // again, it looks at nothing but the keyboard, the shift flags and the
  // mouse, and changes nothing that anything else changes. A machine may
  // then take as long as no input comes to answer a check that finds no
  // key: the loop would only ask again.
  virtual void keyboardIdle(bool /*waitsOnlyForInput*/) {}

  // BIOS printer, interrupt 17h; printers counted from 0.
  virtual std::uint8_t printerInitialize(std::uint16_t /*printer*/) { return {}; }  // 01h
  virtual std::uint8_t printerGetStatus(std::uint16_t /*printer*/) { return {}; }   // 02h

  // BIOS data area (segment 0040h) and ROM.
  virtual std::uint8_t biosDataByte(std::uint16_t /*offset*/) { return {}; }
  virtual std::uint16_t biosDataWord(std::uint16_t /*offset*/) { return {}; }
  virtual std::uint8_t biosRomByte(std::uint16_t /*segment*/, std::uint16_t /*offset*/) { return {}; }

  // Text screen memory of a segment (0xB000 or 0xB800) as plain bytes. A
  // segment that is not backed gives an empty span; offsets beyond the span
  // are not backed.
  virtual std::span<std::uint8_t> screenMemory(std::uint16_t /*segment*/) { return {}; }

  // I/O ports and interrupt masking (CLI and STI).
  // No device answering a port leaves the bus floating high: it reads FFh.
  virtual std::uint8_t portRead(std::uint16_t /*port*/) { return 0xFF; }
  virtual void portWrite(std::uint16_t /*port*/, std::uint8_t /*value*/) {}
  virtual void interruptsDisable() {}
  virtual void interruptsEnable() {}
  // The interrupt flag as PUSHF would save it: true while unmasked.
  virtual bool interruptsEnabled() const { return true; }

  // The mouse driver, interrupt 33h, functions 0 to 8.
  virtual MouseResetResult mouseReset(std::uint16_t presetButtons) { return {0, presetButtons}; }  // 0
  virtual void mouseShowCursor() {}                                                                // 1
  virtual void mouseHideCursor() {}                                                                // 2
  virtual MousePosition mouseGetPosition() { return {}; }                                          // 3
  virtual void mouseSetPosition(std::uint16_t /*x*/, std::uint16_t /*y*/) {}                       // 4
  virtual MouseButtonEvents mouseGetPressInfo(std::uint16_t /*button*/) { return {}; }             // 5
  virtual MouseButtonEvents mouseGetReleaseInfo(std::uint16_t /*button*/) { return {}; }           // 6
  virtual void mouseSetHorizontalRange(std::uint16_t /*low*/, std::uint16_t /*high*/) {}           // 7
  virtual void mouseSetVerticalRange(std::uint16_t /*low*/, std::uint16_t /*high*/) {}             // 8

  // The busy-wait time base: one turn is one pass of an empty count-down
  // loop, about 3.6 microseconds on the original 4.77 MHz machine.
  virtual void busyWait(std::uint32_t /*turns*/) {}
};

// The platform in force. At load it is the default emulated PC; a host or a
// test may put another in its place. The platform must outlive its use.
Platform& platform();
void setPlatform(Platform& next);
void restoreDefaultPlatform();

}  // namespace fieldbox
FIELDBOX_API_END

#endif  // FIELDBOX_PLATFORM_HPP
