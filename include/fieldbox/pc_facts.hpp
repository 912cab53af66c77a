// The fixed numbers of the PC that both sides of the platform seam rely on:
// BIOS data area offsets and the bits of the bytes there, screen memory
// segments, the adapters' status and display codes, I/O ports and their
// bits, DOS attributes and error codes, the layout of the disk transfer
// area a file search fills, where the ROM keeps the model byte, and the
// scan codes of the keys the library names. Each fact is written once here.
#ifndef FIELDBOX_PC_FACTS_HPP
#define FIELDBOX_PC_FACTS_HPP

#include <cstddef>
#include <cstdint>

#include "fieldbox/export.h"

FIELDBOX_API_BEGIN
namespace fieldbox {

// --- BIOS data area, segment 0040h --------------------------------------------

inline constexpr std::uint16_t kBiosDataSegment = 0x0040;
inline constexpr std::uint16_t kBiosEquipmentList = 0x10;   // word; bits 4-5 the start-up video
inline constexpr std::uint16_t kBiosKeyboardFlags = 0x17;   // byte; the shift flags below
inline constexpr std::uint16_t kBiosKeyBufferHead = 0x1A;   // word: offset of the next key to read
inline constexpr std::uint16_t kBiosKeyBufferTail = 0x1C;   // word: offset where the next key goes
inline constexpr std::uint16_t kBiosKeyBufferStart = 0x1E;  // sixteen words of character and scan code
inline constexpr std::uint16_t kBiosKeyBufferEnd = 0x3E;    // one past the last word
inline constexpr std::uint16_t kBiosVideoMode = 0x49;
inline constexpr std::uint16_t kBiosScreenColumns = 0x4A;
inline constexpr std::uint16_t kBiosPageSize = 0x4C;
inline constexpr std::uint16_t kBiosActivePageOffset = 0x4E;
inline constexpr std::uint16_t kBiosCursorPositions = 0x50;  // eight words, one a page
inline constexpr std::uint16_t kBiosCursorShape = 0x60;
inline constexpr std::uint16_t kBiosActivePage = 0x62;

// The equipment list's start-up video field (bits 4 and 5): 3 is the
// monochrome adapter.
inline constexpr std::uint16_t kEquipmentVideoMask = 0x30;
inline constexpr std::uint16_t kEquipmentVideoMonochrome = 0x30;

// The keyboard flags byte 0040:0017.
inline constexpr std::uint8_t kKeyFlagInsert = 0x80;      // Insert mode active
inline constexpr std::uint8_t kKeyFlagCapsLock = 0x40;    // Caps Lock active
inline constexpr std::uint8_t kKeyFlagNumLock = 0x20;     // Num Lock active
inline constexpr std::uint8_t kKeyFlagScrollLock = 0x10;  // Scroll Lock active
inline constexpr std::uint8_t kKeyFlagAlt = 0x08;         // an Alt key is down
inline constexpr std::uint8_t kKeyFlagCtrl = 0x04;        // a Ctrl key is down
inline constexpr std::uint8_t kKeyFlagLeftShift = 0x02;   // the left Shift key is down
inline constexpr std::uint8_t kKeyFlagRightShift = 0x01;  // the right Shift key is down
inline constexpr std::uint8_t kKeyFlagLocks = kKeyFlagCapsLock | kKeyFlagNumLock | kKeyFlagScrollLock;
inline constexpr std::uint8_t kKeyFlagShifts = kKeyFlagLeftShift | kKeyFlagRightShift;

// --- the ROM ----------------------------------------------------------------------

// The identification byte sits two bytes below the top of the first
// megabyte, just after the reset jump.
inline constexpr std::uint16_t kRomSegment = 0xF000;
inline constexpr std::uint16_t kModelByteOffset = 0xFFFE;
inline constexpr std::uint8_t kModelAt = 0xFC;  // the model byte of an AT-class machine

// --- display adapters ---------------------------------------------------------------

// Text segments of the monochrome and the colour adapters.
inline constexpr std::uint16_t kMonochromeSegment = 0xB000;
inline constexpr std::uint16_t kColourSegment = 0xB800;
inline constexpr std::uint8_t kMonochromeMode = 7;  // the one text mode of the monochrome adapter

// Display codes of video function 1Ah/00h, and the AL it gives back when
// the function exists.
inline constexpr std::uint8_t kDisplayCombinationExists = 0x1A;
inline constexpr std::uint8_t kDisplayMda = 0x01;
inline constexpr std::uint8_t kDisplayCga = 0x02;
inline constexpr std::uint8_t kDisplayEgaColour = 0x04;
inline constexpr std::uint8_t kDisplayEgaMono = 0x05;
inline constexpr std::uint8_t kDisplayVgaMono = 0x07;
inline constexpr std::uint8_t kDisplayVgaColour = 0x08;

// The colour adapter's status register, port 3DAh.
inline constexpr std::uint8_t kStatusRetrace = 0x01;  // horizontal or vertical retrace: memory is free
inline constexpr std::uint8_t kStatusVerticalRetrace = 0x08;

// The two bytes of a word, as a register pair holds them (CH and CL).
constexpr std::uint16_t wordOf(std::uint8_t high, std::uint8_t low) {
  return static_cast<std::uint16_t>(high << 8 | low);
}
constexpr std::uint8_t highByte(std::uint16_t word) { return static_cast<std::uint8_t>(word >> 8); }
constexpr std::uint8_t lowByte(std::uint16_t word) { return static_cast<std::uint8_t>(word & 0xFF); }

// A screen position word, as the BIOS keeps each page's cursor and as the
// screen writer takes the start of a run: the column (from 0) in the low
// byte, the row (from 0) in the high byte. A cursor shape word holds the
// start line high and the end line low.
constexpr std::uint16_t screenPosition(std::uint8_t row, std::uint8_t column) { return wordOf(row, column); }

// The cursor shape's start line (CH): bit 5 set hides the cursor.
inline constexpr std::uint8_t kCursorHidden = 0x20;

// --- I/O ports --------------------------------------------------------------------

inline constexpr std::uint16_t kPortColourStatus = 0x3DA;
inline constexpr std::uint16_t kPortSpeakerControl = 0x61;
inline constexpr std::uint16_t kPortTimerControl = 0x43;
inline constexpr std::uint16_t kPortTimerChannel2 = 0x42;

// Port 61h bits.
inline constexpr std::uint8_t kSpeakerGate = 0x01;  // timer channel 2 gate
inline constexpr std::uint8_t kSpeakerData = 0x02;  // speaker data

// The timer's input clock, and the control word that sets channel 2 to a
// square wave loaded low byte then high byte.
inline constexpr std::uint32_t kTimerClockHz = 1'193'181;
inline constexpr std::uint8_t kTimerChannel2SquareWave = 0xB6;

// --- DOS ----------------------------------------------------------------------------

// File attribute bits.
inline constexpr std::uint8_t kDosReadOnly = 0x01;
inline constexpr std::uint8_t kDosHidden = 0x02;
inline constexpr std::uint8_t kDosSystem = 0x04;
inline constexpr std::uint8_t kDosVolumeLabel = 0x08;
inline constexpr std::uint8_t kDosDirectory = 0x10;
inline constexpr std::uint8_t kDosArchive = 0x20;

inline constexpr std::uint8_t kDosDriveLetters = 26;

// Error codes in AX with the carry flag set.
inline constexpr std::uint16_t kDosFileNotFound = 0x02;
inline constexpr std::uint16_t kDosPathNotFound = 0x03;
inline constexpr std::uint16_t kDosAccessDenied = 0x05;
inline constexpr std::uint16_t kDosInvalidDrive = 0x0F;
inline constexpr std::uint16_t kDosNoMoreFiles = 0x12;
inline constexpr std::uint16_t kDosReadFault = 0x1E;

// The disk transfer area a file search fills: attribute byte at offset 21,
// the zero-terminated 8.3 name (at most 12 characters and the zero) from
// offset 30 to the area's end.
inline constexpr std::size_t kDiskTransferAreaSize = 43;
inline constexpr std::size_t kDtaAttributeOffset = 21;
inline constexpr std::size_t kDtaTimeOffset = 22;
inline constexpr std::size_t kDtaDateOffset = 24;
inline constexpr std::size_t kDtaSizeOffset = 26;
inline constexpr std::size_t kDtaNameOffset = 30;
inline constexpr std::size_t kDtaNameLength = kDiskTransferAreaSize - kDtaNameOffset;

// The current directory of function 47h: 64 bytes with the zero.
inline constexpr std::size_t kDosPathBufferSize = 64;

// --- keys ---------------------------------------------------------------------------

// Characters of the keys that have one.
inline constexpr std::uint8_t kCharBackspace = 0x08;
inline constexpr std::uint8_t kCharTab = 0x09;
inline constexpr std::uint8_t kCharEnter = 0x0D;
inline constexpr std::uint8_t kCharEscape = 0x1B;
// The character the BIOS stores with a grey (cursor block) key, which
// functions 00h and 01h hand back as 0.
inline constexpr std::uint8_t kCharGreyKey = 0xE0;

// Scan codes of the keys the library names (the PC/AT set as the BIOS
// gives them; the keypad and the grey block share theirs).
inline constexpr std::uint8_t kScanEscape = 0x01;
inline constexpr std::uint8_t kScanBackspace = 0x0E;
inline constexpr std::uint8_t kScanTab = 0x0F;  // also Shift+Tab, with character 0
inline constexpr std::uint8_t kScanEnter = 0x1C;
inline constexpr std::uint8_t kScanSpace = 0x39;
inline constexpr std::uint8_t kScanF1 = 0x3B;  // F1 to F10 follow on
inline constexpr std::uint8_t kScanF2 = 0x3C;
inline constexpr std::uint8_t kScanF3 = 0x3D;
inline constexpr std::uint8_t kScanF10 = 0x44;
inline constexpr std::uint8_t kScanHome = 0x47;
inline constexpr std::uint8_t kScanUp = 0x48;
inline constexpr std::uint8_t kScanPageUp = 0x49;
inline constexpr std::uint8_t kScanLeft = 0x4B;
inline constexpr std::uint8_t kScanKeypadCentre = 0x4C;
inline constexpr std::uint8_t kScanRight = 0x4D;
inline constexpr std::uint8_t kScanEnd = 0x4F;
inline constexpr std::uint8_t kScanDown = 0x50;
inline constexpr std::uint8_t kScanPageDown = 0x51;
inline constexpr std::uint8_t kScanInsert = 0x52;
inline constexpr std::uint8_t kScanDelete = 0x53;
inline constexpr std::uint8_t kScanCtrlLeft = 0x73;
inline constexpr std::uint8_t kScanCtrlRight = 0x74;
inline constexpr std::uint8_t kScanCtrlEnd = 0x75;
inline constexpr std::uint8_t kScanCtrlPageDown = 0x76;
inline constexpr std::uint8_t kScanCtrlHome = 0x77;
inline constexpr std::uint8_t kScanCtrlPageUp = 0x84;
inline constexpr std::uint8_t kScanF11 = 0x85;
inline constexpr std::uint8_t kScanF12 = 0x86;

}  // namespace fieldbox
FIELDBOX_API_END

#endif  // FIELDBOX_PC_FACTS_HPP
