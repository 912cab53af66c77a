/// \file
/// The fixed numbers of the PC that both sides of the platform seam rely on:
/// BIOS data area offsets and the bits of the bytes there, screen memory
/// segments, the adapters' status and display codes, I/O ports and their
/// bits, DOS attributes and error codes, the layout of the disk transfer
/// area a file search fills, where the ROM keeps the model byte, and the
/// scan codes of the keys the library names. Each fact is written once here.
#ifndef FIELDBOX_PC_FACTS_HPP
#define FIELDBOX_PC_FACTS_HPP

#include <cstddef>
#include <cstdint>

#include "fieldbox/export.h"

FIELDBOX_API_BEGIN
namespace fieldbox {

/// \addtogroup platform
/// @{

// --- BIOS data area, segment 0040h --------------------------------------------

/// The BIOS data area's segment.
inline constexpr std::uint16_t kBiosDataSegment = 0x0040;

/// \name Offsets in the BIOS data area
/// @{
inline constexpr std::uint16_t kBiosEquipmentList = 0x10;   ///< word; bits 4-5 the start-up video
inline constexpr std::uint16_t kBiosKeyboardFlags = 0x17;   ///< byte; the shift flags below
inline constexpr std::uint16_t kBiosKeyBufferHead = 0x1A;   ///< word: offset of the next key to read
inline constexpr std::uint16_t kBiosKeyBufferTail = 0x1C;   ///< word: offset where the next key goes
inline constexpr std::uint16_t kBiosKeyBufferStart = 0x1E;  ///< sixteen words of character and scan code
inline constexpr std::uint16_t kBiosKeyBufferEnd = 0x3E;    ///< one past the last word
/// Byte: the video mode.
inline constexpr std::uint16_t kBiosVideoMode = 0x49;
/// Word: the characters of a row.
inline constexpr std::uint16_t kBiosScreenColumns = 0x4A;
/// Word: the bytes of a page.
inline constexpr std::uint16_t kBiosPageSize = 0x4C;
/// Word: where the active page starts in screen memory.
inline constexpr std::uint16_t kBiosActivePageOffset = 0x4E;
inline constexpr std::uint16_t kBiosCursorPositions = 0x50;  ///< eight words, one a page
/// Word: the cursor shape, start line high and end line low.
inline constexpr std::uint16_t kBiosCursorShape = 0x60;
/// Byte: the active page.
inline constexpr std::uint16_t kBiosActivePage = 0x62;
/// @}

/// The equipment list's start-up video field (bits 4 and 5).
inline constexpr std::uint16_t kEquipmentVideoMask = 0x30;
/// The start-up video field's value 3: the monochrome adapter.
inline constexpr std::uint16_t kEquipmentVideoMonochrome = 0x30;

/// \name The bits of the keyboard flags byte 0040:0017
/// @{
inline constexpr std::uint8_t kKeyFlagInsert = 0x80;      ///< Insert mode active
inline constexpr std::uint8_t kKeyFlagCapsLock = 0x40;    ///< Caps Lock active
inline constexpr std::uint8_t kKeyFlagNumLock = 0x20;     ///< Num Lock active
inline constexpr std::uint8_t kKeyFlagScrollLock = 0x10;  ///< Scroll Lock active
inline constexpr std::uint8_t kKeyFlagAlt = 0x08;         ///< an Alt key is down
inline constexpr std::uint8_t kKeyFlagCtrl = 0x04;        ///< a Ctrl key is down
inline constexpr std::uint8_t kKeyFlagLeftShift = 0x02;   ///< the left Shift key is down
inline constexpr std::uint8_t kKeyFlagRightShift = 0x01;  ///< the right Shift key is down
/// The three lock bits of the keyboard flags byte.
inline constexpr std::uint8_t kKeyFlagLocks = kKeyFlagCapsLock | kKeyFlagNumLock | kKeyFlagScrollLock;
/// The two Shift bits of the keyboard flags byte.
inline constexpr std::uint8_t kKeyFlagShifts = kKeyFlagLeftShift | kKeyFlagRightShift;
/// @}

// --- the ROM ----------------------------------------------------------------------

/// The ROM's segment. The identification byte sits two bytes below the top
/// of the first megabyte, just after the reset jump.
inline constexpr std::uint16_t kRomSegment = 0xF000;
/// Where in the ROM's segment the identification (model) byte sits.
inline constexpr std::uint16_t kModelByteOffset = 0xFFFE;
inline constexpr std::uint8_t kModelAt = 0xFC;  ///< the model byte of an AT-class machine

// --- display adapters ---------------------------------------------------------------

/// The text segment of the monochrome adapter.
inline constexpr std::uint16_t kMonochromeSegment = 0xB000;
/// The text segment of the colour adapters.
inline constexpr std::uint16_t kColourSegment = 0xB800;
inline constexpr std::uint8_t kMonochromeMode = 7;  ///< the one text mode of the monochrome adapter

/// The AL video function 1Ah/00h gives back when the function exists.
inline constexpr std::uint8_t kDisplayCombinationExists = 0x1A;
/// \name Display codes of video function 1Ah/00h
/// @{
inline constexpr std::uint8_t kDisplayMda = 0x01;        ///< the monochrome display adapter
inline constexpr std::uint8_t kDisplayCga = 0x02;        ///< the colour graphics adapter
inline constexpr std::uint8_t kDisplayEgaColour = 0x04;  ///< an EGA with a colour display
inline constexpr std::uint8_t kDisplayEgaMono = 0x05;    ///< an EGA with a monochrome display
inline constexpr std::uint8_t kDisplayVgaMono = 0x07;    ///< a VGA with a monochrome display
inline constexpr std::uint8_t kDisplayVgaColour = 0x08;  ///< a VGA with a colour display
/// @}

/// \name The bits of the colour adapter's status register, port 3DAh
/// @{
inline constexpr std::uint8_t kStatusRetrace = 0x01;          ///< horizontal or vertical retrace: memory is free
inline constexpr std::uint8_t kStatusVerticalRetrace = 0x08;  ///< vertical retrace
/// @}

/// The word of two bytes, as a register pair holds them (CH and CL).
/// \param high  the high byte.
/// \param low  the low byte.
/// \return high << 8 | low.
constexpr std::uint16_t wordOf(std::uint8_t high, std::uint8_t low) {
  return static_cast<std::uint16_t>(high << 8 | low);
}
/// The high byte of a word.
/// \param word  the word.
/// \return its bits 8 to 15.
constexpr std::uint8_t highByte(std::uint16_t word) { return static_cast<std::uint8_t>(word >> 8); }
/// The low byte of a word.
/// \param word  the word.
/// \return its bits 0 to 7.
constexpr std::uint8_t lowByte(std::uint16_t word) { return static_cast<std::uint8_t>(word & 0xFF); }

/// A screen position word, as the BIOS keeps each page's cursor and as the
/// screen writer takes the start of a run: the column (from 0) in the low
/// byte, the row (from 0) in the high byte. A cursor shape word holds the
/// start line high and the end line low.
/// \param row  from 0.
/// \param column  from 0.
/// \return row << 8 | column.
constexpr std::uint16_t screenPosition(std::uint8_t row, std::uint8_t column) { return wordOf(row, column); }

/// The cursor shape's start line (CH): bit 5 set hides the cursor.
inline constexpr std::uint8_t kCursorHidden = 0x20;

// --- I/O ports --------------------------------------------------------------------

/// The colour adapter's status register.
inline constexpr std::uint16_t kPortColourStatus = 0x3DA;
/// System control port B: the speaker's gate and data bits.
inline constexpr std::uint16_t kPortSpeakerControl = 0x61;
/// The programmable interval timer's control port.
inline constexpr std::uint16_t kPortTimerControl = 0x43;
/// The timer's channel 2 counter, which drives the speaker.
inline constexpr std::uint16_t kPortTimerChannel2 = 0x42;

/// \name The bits of port 61h
/// @{
inline constexpr std::uint8_t kSpeakerGate = 0x01;  ///< timer channel 2 gate
inline constexpr std::uint8_t kSpeakerData = 0x02;  ///< speaker data
/// @}

/// The timer's input clock.
inline constexpr std::uint32_t kTimerClockHz = 1'193'181;
/// The control word that sets channel 2 to a square wave loaded low byte
/// then high byte.
inline constexpr std::uint8_t kTimerChannel2SquareWave = 0xB6;

// --- DOS ----------------------------------------------------------------------------

/// \name File attribute bits
/// @{
inline constexpr std::uint8_t kDosReadOnly = 0x01;     ///< read-only
inline constexpr std::uint8_t kDosHidden = 0x02;       ///< hidden
inline constexpr std::uint8_t kDosSystem = 0x04;       ///< system
inline constexpr std::uint8_t kDosVolumeLabel = 0x08;  ///< the volume label
inline constexpr std::uint8_t kDosDirectory = 0x10;    ///< a directory
inline constexpr std::uint8_t kDosArchive = 0x20;      ///< changed since the last backup
/// @}

/// The drive letters A: to Z:.
inline constexpr std::uint8_t kDosDriveLetters = 26;

/// \name Error codes in AX with the carry flag set
/// @{
inline constexpr std::uint16_t kDosFileNotFound = 0x02;  ///< file not found
inline constexpr std::uint16_t kDosPathNotFound = 0x03;  ///< path not found
inline constexpr std::uint16_t kDosAccessDenied = 0x05;  ///< access denied
inline constexpr std::uint16_t kDosInvalidDrive = 0x0F;  ///< invalid drive
inline constexpr std::uint16_t kDosNoMoreFiles = 0x12;   ///< no more files
inline constexpr std::uint16_t kDosReadFault = 0x1E;     ///< read fault
/// @}

/// \name The disk transfer area a file search fills
/// @{
/// The bytes of the disk transfer area a file search fills; the first 21
/// hold the search as DOS keeps it.
inline constexpr std::size_t kDiskTransferAreaSize = 43;
inline constexpr std::size_t kDtaAttributeOffset = 21;  ///< the entry's attribute byte
inline constexpr std::size_t kDtaTimeOffset = 22;       ///< the entry's time word
inline constexpr std::size_t kDtaDateOffset = 24;       ///< the entry's date word
inline constexpr std::size_t kDtaSizeOffset = 26;       ///< the entry's size, a double word
/// The entry's zero-terminated 8.3 name, to the area's end.
inline constexpr std::size_t kDtaNameOffset = 30;
/// The name's room: at most 12 characters and the zero.
inline constexpr std::size_t kDtaNameLength = kDiskTransferAreaSize - kDtaNameOffset;
/// @}

/// The current directory of function 47h: 64 bytes with the zero.
inline constexpr std::size_t kDosPathBufferSize = 64;

// --- keys ---------------------------------------------------------------------------

/// \name Characters of the keys that have one
/// @{
inline constexpr std::uint8_t kCharBackspace = 0x08;  ///< Backspace
inline constexpr std::uint8_t kCharTab = 0x09;        ///< Tab
inline constexpr std::uint8_t kCharEnter = 0x0D;      ///< Enter
inline constexpr std::uint8_t kCharEscape = 0x1B;     ///< Esc
/// The character the BIOS stores with a grey (cursor block) key, which
/// functions 00h and 01h hand back as 0.
inline constexpr std::uint8_t kCharGreyKey = 0xE0;
/// @}

/// \name Scan codes of the keys the library names
/// The PC/AT set as the BIOS gives them; the keypad and the grey block share
/// theirs.
/// @{
inline constexpr std::uint8_t kScanEscape = 0x01;        ///< Esc
inline constexpr std::uint8_t kScanBackspace = 0x0E;     ///< Backspace
inline constexpr std::uint8_t kScanTab = 0x0F;           ///< Tab; also Shift+Tab, with character 0
inline constexpr std::uint8_t kScanEnter = 0x1C;         ///< Enter
inline constexpr std::uint8_t kScanSpace = 0x39;         ///< the space bar
inline constexpr std::uint8_t kScanF1 = 0x3B;            ///< F1; F1 to F10 follow on
inline constexpr std::uint8_t kScanF2 = 0x3C;            ///< F2
inline constexpr std::uint8_t kScanF3 = 0x3D;            ///< F3
inline constexpr std::uint8_t kScanF10 = 0x44;           ///< F10
inline constexpr std::uint8_t kScanHome = 0x47;          ///< Home
inline constexpr std::uint8_t kScanUp = 0x48;            ///< Up
inline constexpr std::uint8_t kScanPageUp = 0x49;        ///< PgUp
inline constexpr std::uint8_t kScanLeft = 0x4B;          ///< Left
inline constexpr std::uint8_t kScanKeypadCentre = 0x4C;  ///< keypad 5
inline constexpr std::uint8_t kScanRight = 0x4D;         ///< Right
inline constexpr std::uint8_t kScanEnd = 0x4F;           ///< End
inline constexpr std::uint8_t kScanDown = 0x50;          ///< Down
inline constexpr std::uint8_t kScanPageDown = 0x51;      ///< PgDn
inline constexpr std::uint8_t kScanInsert = 0x52;        ///< Ins
inline constexpr std::uint8_t kScanDelete = 0x53;        ///< Del
inline constexpr std::uint8_t kScanCtrlLeft = 0x73;      ///< Ctrl+Left
inline constexpr std::uint8_t kScanCtrlRight = 0x74;     ///< Ctrl+Right
inline constexpr std::uint8_t kScanCtrlEnd = 0x75;       ///< Ctrl+End
inline constexpr std::uint8_t kScanCtrlPageDown = 0x76;  ///< Ctrl+PgDn
inline constexpr std::uint8_t kScanCtrlHome = 0x77;      ///< Ctrl+Home
inline constexpr std::uint8_t kScanCtrlPageUp = 0x84;    ///< Ctrl+PgUp
inline constexpr std::uint8_t kScanF11 = 0x85;           ///< F11
inline constexpr std::uint8_t kScanF12 = 0x86;           ///< F12
/// @}

/// @}

}  // namespace fieldbox
FIELDBOX_API_END

#endif  // FIELDBOX_PC_FACTS_HPP
