/// \file
/// The one interface through which the routines reach the machine: MS-DOS,
/// the BIOS services and data area, text screen memory, I/O ports, interrupt
/// masking, the mouse driver and the busy-wait time base.
///
/// Each method is one documented service of the PC. Results a service hands
/// back in registers come back as small records. Every service has a body
/// here, so a program's own platform overrides only what it has: a service
/// it lacks answers with zeros and does nothing, except where a PC without
/// the service answers otherwise (a port that reads FFh, an EGA query that
/// changes nothing, a mouse reset that leaves the caller's preset, DOS calls
/// that fail: no directory, no drive, no more files). A platform never
/// throws from inside a routine.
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

/// \defgroup platform The platform and the PC's facts
/// \brief The interface through which every routine reaches the machine,
/// the records its services answer with, and the PC's fixed numbers both
/// sides of it rely on.
///
/// The platform in force is the default emulated PC (fieldbox::EmulatedPc)
/// unless a program or a test puts another in its place with setPlatform().
/// A program's own platform derives from Platform and overrides only the
/// services it has; the others answer as a PC without them does.
/// @{

// --- records of the services' answers -------------------------------------

/// The date DOS Get Date (function 2Ah) gives.
struct DosDate {
  std::uint16_t year = 0;    ///< CX: the year in full (1991, not 91)
  std::uint8_t month = 0;    ///< DH: 1-12
  std::uint8_t day = 0;      ///< DL: 1-31
  std::uint8_t weekday = 0;  ///< AL: 0 = Sunday
  /// Equal when all four fields are.
  friend bool operator==(const DosDate&, const DosDate&) = default;
};

/// The time DOS Get Time (function 2Ch) gives.
struct DosTime {
  std::uint8_t hour = 0;        ///< CH: 0-23
  std::uint8_t minute = 0;      ///< CL: 0-59
  std::uint8_t second = 0;      ///< DH: 0-59
  std::uint8_t hundredths = 0;  ///< DL: 0-99
  /// Equal when all four fields are.
  friend bool operator==(const DosTime&, const DosTime&) = default;
};

/// The DOS version, as DOS function 30h gives it.
struct DosVersion {
  std::uint8_t major = 0;  ///< AL: 5 for DOS 5.0
  std::uint8_t minor = 0;  ///< AH: 0 for DOS 5.0
  /// Equal when both numbers are.
  friend bool operator==(const DosVersion&, const DosVersion&) = default;
};

/// The carry flag and the error code in AX that a DOS function sets.
struct DosResult {
  bool failed = false;          ///< the carry flag: the function failed
  std::uint16_t errorCode = 0;  ///< AX when it failed: kDosPathNotFound and the like
  /// Equal when both fields are.
  friend bool operator==(const DosResult&, const DosResult&) = default;
};

/// The disk transfer area a file search fills (its layout is in pc_facts.hpp:
/// kDiskTransferAreaSize and the kDta offsets).
using DiskTransferArea = std::span<std::uint8_t>;

/// The video mode, as video function 0Fh gives it.
struct VideoModeInfo {
  std::uint8_t mode = 0;        ///< AL: the video mode
  std::uint8_t columns = 0;     ///< AH: the characters of a row
  std::uint8_t activePage = 0;  ///< BH: the page shown
  /// Equal when all three fields are.
  friend bool operator==(const VideoModeInfo&, const VideoModeInfo&) = default;
};

/// A page's cursor, as video function 03h gives it.
struct CursorInfo {
  std::uint8_t row = 0;        ///< DH: from 0
  std::uint8_t column = 0;     ///< DL: from 0
  std::uint8_t startLine = 0;  ///< CH: bit 5 set hides the cursor
  std::uint8_t endLine = 0;    ///< CL
  /// Equal when all four fields are.
  friend bool operator==(const CursorInfo&, const CursorInfo&) = default;
};

/// The answer of video function 12h/10h. The caller presets BL (memory size byte) to 10h
/// and BH (mode byte) to 0FFh; both unchanged on return means no EGA answered.
struct EgaInformation {
  std::uint8_t modeByte = 0xFF;    ///< BH: 0 colour, else monochrome
  std::uint8_t memoryByte = 0x10;  ///< BL
  /// Equal when both bytes are.
  friend bool operator==(const EgaInformation&, const EgaInformation&) = default;
};

/// The answer of video function 1Ah/00h: AL comes back as 1Ah when the
/// function exists.
struct DisplayCombination {
  std::uint8_t functionCode = 0;      ///< AL
  std::uint8_t activeDisplay = 0;     ///< BL: a display code such as kDisplayVgaColour
  std::uint8_t alternateDisplay = 0;  ///< BH
  /// Equal when all three bytes are.
  friend bool operator==(const DisplayCombination&, const DisplayCombination&) = default;
};

/// A key as the BIOS keeps it in its buffer and hands it back in AX.
struct Keystroke {
  std::uint8_t character = 0;  ///< AL: the character, 0 for a key with none
  std::uint8_t scanCode = 0;   ///< AH: the scan code (kScanEnter and the like)
  /// Equal when both bytes are.
  friend bool operator==(const Keystroke&, const Keystroke&) = default;
};

/// The answer of keyboard function 01h: the zero flag clear means a key
/// waits, and AX then holds it without removing it from the buffer.
struct KeystrokeCheck {
  bool available = false;  ///< the zero flag clear: a key waits
  Keystroke key;           ///< AX: the key that waits, when one does
  /// Equal when both fields are.
  friend bool operator==(const KeystrokeCheck&, const KeystrokeCheck&) = default;
};

/// The answer of mouse driver function 0.
struct MouseResetResult {
  std::uint16_t status = 0;   ///< AX: 0xFFFF when a driver is installed
  std::uint16_t buttons = 0;  ///< BX: the preset survives when none answers
  /// Equal when both words are.
  friend bool operator==(const MouseResetResult&, const MouseResetResult&) = default;
};

/// The answer of mouse driver function 3.
struct MousePosition {
  std::uint16_t buttons = 0;  ///< BX: bit 0 left, bit 1 right, bit 2 middle
  std::uint16_t x = 0;        ///< CX: on the 640 x 200 virtual screen
  std::uint16_t y = 0;        ///< DX
  /// Equal when all three words are.
  friend bool operator==(const MousePosition&, const MousePosition&) = default;
};

/// The answer of mouse driver functions 5 and 6.
struct MouseButtonEvents {
  std::uint16_t buttons = 0;  ///< AX: the current button bits
  std::uint16_t count = 0;    ///< BX: presses or releases since the last ask
  std::uint16_t x = 0;        ///< CX: position at the last of them
  std::uint16_t y = 0;        ///< DX
  /// Equal when all four words are.
  friend bool operator==(const MouseButtonEvents&, const MouseButtonEvents&) = default;
};

/// Each record prints as its fields, for tests that compare whole records.
/// \param out  the stream.
/// \param value  the record.
/// \return out.
///@{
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
///@}

// --- the interface ---------------------------------------------------------

/// The services of the PC, one method each. The bodies here answer as a PC
/// without the service does; the arguments of each are named in its text,
/// as the register values the service takes.
class Platform {
 public:
  Platform() = default;
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;
  virtual ~Platform() = default;

  // MS-DOS, interrupt 21h.
  /// Makes `drive` (0 = A:) the current drive: DOS function 0Eh, Select Disk.
  /// \return the number of drive letters DOS knows.
  virtual std::uint8_t dosSelectDisk(std::uint8_t /*drive*/) { return {}; }
  /// The current drive: DOS function 19h, Get Current Disk.
  /// \return the current drive, 0 = A:.
  virtual std::uint8_t dosGetCurrentDisk() { return {}; }
  /// Makes `area` what the next file searches fill: DOS function 1Ah, Set
  /// Disk Transfer Address.
  virtual void dosSetDiskTransferAddress(DiskTransferArea /*area*/) {}
  /// The area file searches fill: DOS function 2Fh, Get Disk Transfer Address.
  /// \return the area in force.
  virtual DiskTransferArea dosGetDiskTransferAddress() { return {}; }
  /// Today's date: DOS function 2Ah, Get Date.
  /// \return today's date.
  virtual DosDate dosGetDate() { return {}; }
  /// The time of day: DOS function 2Ch, Get Time.
  /// \return the time of day.
  virtual DosTime dosGetTime() { return {}; }
  /// The DOS version: DOS function 30h, Get Version.
  /// \return the DOS version.
  virtual DosVersion dosGetVersion() { return {}; }
  /// Makes `path` the current directory: DOS function 3Bh, Set Current
  /// Directory.
  /// \return failed with kDosPathNotFound where there is no such directory,
  ///   as always on a platform with no disk.
  virtual DosResult dosSetCurrentDirectory(std::string_view /*path*/) { return {true, kDosPathNotFound}; }
  /// The current directory of `drive` (0 is the current drive, 1 is A:):
  /// DOS function 47h, Get Current Directory. The path from the root,
  /// zero-terminated, without drive or leading backslash, goes into the
  /// 64-byte `buffer`.
  /// \return failed with kDosInvalidDrive for a drive that is not there, as
  ///   always on a platform with no disk.
  virtual DosResult dosGetCurrentDirectory(std::uint8_t /*drive*/, std::span<char, 64> /*buffer*/) {
    return {true, kDosInvalidDrive};
  }
  /// Finds the first entry that matches `pattern` and `attributes`, into the
  /// disk transfer area: DOS function 4Eh, Find First File.
  /// \return failed with kDosNoMoreFiles where nothing matches, as always on
  ///   a platform with no disk.
  virtual DosResult dosFindFirstFile(std::string_view /*pattern*/, std::uint16_t /*attributes*/) {
    return {true, kDosNoMoreFiles};
  }
  /// Finds the next entry of the search in the disk transfer area: DOS
  /// function 4Fh, Find Next File.
  /// \return failed with kDosNoMoreFiles once the entries run out.
  virtual DosResult dosFindNextFile() { return {true, kDosNoMoreFiles}; }
  /// Opens a routine's bracket around its run of the directory services
  /// above; not a DOS service. Within the bracket a platform whose folders
  /// others may change at any moment may answer from what it has read since
  /// the bracket opened, so that a walk reads each folder once; outside,
  /// every service sees the folders as they are. Brackets nest. A platform
  /// with nothing to keep needs neither.
  virtual void dosBeginListing() {}
  /// Closes the bracket dosBeginListing() opened.
  virtual void dosEndListing() {}

  // BIOS video, interrupt 10h.
  /// Sets the cursor shape, `startLine` (CH) and `endLine` (CL): video
  /// function 01h.
  virtual void videoSetCursorShape(std::uint8_t /*startLine*/, std::uint8_t /*endLine*/) {}
  /// Places the cursor of `page` at `row` and `column`, from 0: video
  /// function 02h.
  virtual void videoSetCursorPosition(std::uint8_t /*page*/, std::uint8_t /*row*/, std::uint8_t /*column*/) {}
  /// The cursor of `page` and the cursor shape: video function 03h.
  /// \return the page's cursor.
  virtual CursorInfo videoGetCursorPositionAndShape(std::uint8_t /*page*/) { return {}; }
  /// The current video mode: video function 0Fh.
  /// \return the mode, its columns and the active page.
  virtual VideoModeInfo videoGetCurrentMode() { return {}; }
  /// Asks an EGA for its mode and memory: video function 12h/10h.
  /// \param preset  BH and BL as the caller set them.
  /// \return the EGA's answer; preset unchanged where no EGA answers.
  virtual EgaInformation videoGetEgaInformation(EgaInformation preset) { return preset; }
  /// The display combination code: video function 1Ah/00h.
  /// \return the display codes; functionCode is 1Ah only where the function
  ///   exists.
  virtual DisplayCombination videoGetDisplayCombination() { return {}; }

  // BIOS keyboard, interrupt 16h.
  /// Takes the next key from the buffer: keyboard function 00h.
  /// \return the key.
  virtual Keystroke keyboardReadKeystroke() { return {}; }
  /// Looks at the next key, leaving it in the buffer: keyboard function 01h.
  /// \return whether a key waits, and which.
  virtual KeystrokeCheck keyboardCheckKeystroke() { return {}; }
  /// The shift flags: keyboard function 02h.
  /// \return the flags byte 0040:0017 (the kKeyFlag bits).
  virtual std::uint8_t keyboardGetShiftFlags() { return {}; }
  /// Switches the keyboard click off for `on` 0, on for 1: keyboard function
  /// 04h.
  virtual void keyboardSetKeyclick(std::uint8_t /*on*/) {}
  /// No BIOS service: a routine's wait loop says that, until it says false
  /// again, it looks at nothing but the keyboard, the shift flags and the
  /// mouse, and changes nothing that anything else changes. A machine may
  /// then take as long as no input comes to answer a check that finds no
  /// key: the loop would only ask again.
  virtual void keyboardIdle(bool /*waitsOnlyForInput*/) {}

  // BIOS printer, interrupt 17h; printers counted from 0.
  /// Initialises printer port `printer`, from 0: printer function 01h.
  /// \return the printer's status byte.
  virtual std::uint8_t printerInitialize(std::uint16_t /*printer*/) { return {}; }
  /// The status of printer port `printer`, from 0: printer function 02h.
  /// \return the printer's status byte.
  virtual std::uint8_t printerGetStatus(std::uint16_t /*printer*/) { return {}; }

  // BIOS data area (segment 0040h) and ROM.
  /// A byte of the BIOS data area, segment 0040h, at `offset`.
  /// \return the byte.
  virtual std::uint8_t biosDataByte(std::uint16_t /*offset*/) { return {}; }
  /// A little-endian word of the BIOS data area, segment 0040h, at `offset`.
  /// \return the word.
  virtual std::uint16_t biosDataWord(std::uint16_t /*offset*/) { return {}; }
  /// A byte of the ROM at `segment`:`offset`, such as the model byte
  /// (kRomSegment, kModelByteOffset).
  /// \return the byte.
  virtual std::uint8_t biosRomByte(std::uint16_t /*segment*/, std::uint16_t /*offset*/) { return {}; }

  /// Text screen memory of `segment` (0xB000 or 0xB800) as plain bytes.
  /// \return the bytes; a segment that is not backed gives an empty span,
  ///   and offsets beyond the span are not backed.
  virtual std::span<std::uint8_t> screenMemory(std::uint16_t /*segment*/) { return {}; }

  // I/O ports and interrupt masking (CLI and STI).
  /// IN from `port`.
  /// \return the byte read. No device answering a port leaves the bus
  ///   floating high: it reads FFh.
  virtual std::uint8_t portRead(std::uint16_t /*port*/) { return 0xFF; }
  /// OUT of `value` to `port`.
  virtual void portWrite(std::uint16_t /*port*/, std::uint8_t /*value*/) {}
  /// CLI: masks the interrupts.
  virtual void interruptsDisable() {}
  /// STI: unmasks the interrupts.
  virtual void interruptsEnable() {}
  /// The interrupt flag as PUSHF would save it.
  /// \return true while unmasked.
  virtual bool interruptsEnabled() const { return true; }

  // The mouse driver, interrupt 33h, functions 0 to 8.
  /// Resets the driver: mouse function 0, Reset and Status.
  /// \param presetButtons  BX as the caller set it.
  /// \return the driver's status and button count; with no driver a status
  ///   of 0 and the preset left in BX.
  virtual MouseResetResult mouseReset(std::uint16_t presetButtons) { return {0, presetButtons}; }
  /// Shows the mouse cursor: mouse function 1.
  virtual void mouseShowCursor() {}
  /// Hides the mouse cursor: mouse function 2.
  virtual void mouseHideCursor() {}
  /// The position and the buttons: mouse function 3.
  /// \return the buttons down and the position.
  virtual MousePosition mouseGetPosition() { return {}; }
  /// Moves the mouse cursor to `x` and `y`: mouse function 4.
  virtual void mouseSetPosition(std::uint16_t /*x*/, std::uint16_t /*y*/) {}
  /// The presses of `button` (0 left, 1 right, 2 middle): mouse function 5.
  /// \return the presses since the last ask, and where the last was.
  virtual MouseButtonEvents mouseGetPressInfo(std::uint16_t /*button*/) { return {}; }
  /// The releases of `button`: mouse function 6.
  /// \return the releases since the last ask, and where the last was.
  virtual MouseButtonEvents mouseGetReleaseInfo(std::uint16_t /*button*/) { return {}; }
  /// Keeps the position from `low` to `high` across: mouse function 7.
  virtual void mouseSetHorizontalRange(std::uint16_t /*low*/, std::uint16_t /*high*/) {}
  /// Keeps the position from `low` to `high` down: mouse function 8.
  virtual void mouseSetVerticalRange(std::uint16_t /*low*/, std::uint16_t /*high*/) {}

  /// The busy-wait time base: waits `turns` turns, one turn being one pass
  /// of an empty count-down loop, about 3.6 microseconds on the original
  /// 4.77 MHz machine.
  virtual void busyWait(std::uint32_t /*turns*/) {}
};

/// The platform in force. At load it is the default emulated PC; a host or a
/// test may put another in its place.
/// \return the platform every routine calls.
Platform& platform();
/// Puts another platform in force.
/// \param next  the platform; it must outlive its use.
void setPlatform(Platform& next);
/// Puts the default emulated PC in force again.
void restoreDefaultPlatform();

/// @}

}  // namespace fieldbox
FIELDBOX_API_END

#endif  // FIELDBOX_PLATFORM_HPP
