/// \file
/// The 256 bytes of the BIOS data area at segment 0040h, little-endian words.
#ifndef FIELDBOX_EMULATED_BIOS_DATA_AREA_HPP
#define FIELDBOX_EMULATED_BIOS_DATA_AREA_HPP

#include <array>
#include <cstdint>

#include "fieldbox/export.h"

// Holds a zero-filled byte store whose word accessors go through the byte accessors, so one bounds
// check covers both: reads past the end give 0, writes there are dropped.
FIELDBOX_API_BEGIN
namespace fieldbox {

/// \addtogroup devices
/// @{

/// The BIOS data area: 256 bytes at segment 0040h, where the BIOS keeps
/// the equipment list, the keyboard's buffer and flags, the video mode and
/// the cursors (the offsets are in pc_facts.hpp). Offsets past its end read
/// 0 and take no writes.
class BiosDataArea {
 public:
  /// \param offset  from the segment's start.
  /// \return the byte there, 0 past the area's end.
  std::uint8_t byte(std::uint16_t offset) const { return offset < bytes_.size() ? bytes_[offset] : 0; }
  /// \param offset  from the segment's start.
  /// \return the little-endian word there.
  std::uint16_t word(std::uint16_t offset) const {
    // The cast wraps offset FFFFh to 0, so that word has byte 0 as its high half.
    return static_cast<std::uint16_t>(byte(offset) | (byte(static_cast<std::uint16_t>(offset + 1)) << 8));
  }
  /// Sets a byte; one past the area's end is dropped.
  /// \param offset  from the segment's start.
  /// \param value  the byte.
  void setByte(std::uint16_t offset, std::uint8_t value) {
    if (offset < bytes_.size()) bytes_[offset] = value;
  }
  /// Sets a little-endian word, low byte first.
  /// \param offset  from the segment's start.
  /// \param value  the word.
  void setWord(std::uint16_t offset, std::uint16_t value) {
    // At offset FFh only this low half is kept.
    setByte(offset, static_cast<std::uint8_t>(value & 0xFF));
    setByte(static_cast<std::uint16_t>(offset + 1), static_cast<std::uint8_t>(value >> 8));
  }

 private:
  std::array<std::uint8_t, 256> bytes_{};
};

/// @}

}  // namespace fieldbox
FIELDBOX_API_END

#endif  // FIELDBOX_EMULATED_BIOS_DATA_AREA_HPP
