/// \file
/// Three parallel printer ports, LPT1 to LPT3 (BIOS numbers 0 to 2), each a
/// status byte that the program sets. Initialize and Get Status answer with
/// it. A number that names no port answers as an absent printer does on the
/// PC: time-out and I/O error set, not busy clear (status 0x09).
#ifndef FIELDBOX_EMULATED_PRINTERS_HPP
#define FIELDBOX_EMULATED_PRINTERS_HPP

#include <array>
#include <cstdint>

#include "fieldbox/export.h"

FIELDBOX_API_BEGIN
namespace fieldbox {

/// \addtogroup devices
/// @{

/// A selected printer with paper that is not busy: every port's status at
/// start.
inline constexpr std::uint8_t kPrinterReady = 0x90;
/// What the BIOS answers for a port with no printer attached.
inline constexpr std::uint8_t kPrinterAbsent = 0x09;

/// The printer ports LPT1 to LPT3, as interrupt 17h sees them.
class Printers {
 public:
  /// The ports, numbered 0 to 2.
  static constexpr std::uint16_t kPorts = 3;

  /// Sets what a port answers; numbers outside 0-2 are ignored.
  /// \param printer  0 to 2.
  /// \param status  the status byte.
  void setStatus(std::uint16_t printer, std::uint8_t status);
  /// \param printer  the BIOS number.
  /// \return what the port answers, read without a service call;
  ///   kPrinterAbsent for a number that names no port.
  std::uint8_t status(std::uint16_t printer) const;
  /// \param printer  0 to 2.
  /// \return how often the port was initialised; 0 for a number that names
  ///   no port.
  std::uint32_t initializeCount(std::uint16_t printer) const;
  /// \param printer  0 to 2.
  /// \return how often the port was asked for its status; 0 for a number
  ///   that names no port.
  std::uint32_t statusCount(std::uint16_t printer) const;
  /// \return how often either service was asked about a number that names
  ///   no port.
  std::uint32_t unknownPortCount() const { return unknownPortCount_; }

  /// Initialises a port: printer function 01h.
  /// \param printer  the BIOS number.
  /// \return the port's status byte.
  std::uint8_t initialize(std::uint16_t printer);
  /// A port's status: printer function 02h.
  /// \param printer  the BIOS number.
  /// \return the port's status byte.
  std::uint8_t getStatus(std::uint16_t printer);

 private:
  std::array<std::uint8_t, kPorts> status_{kPrinterReady, kPrinterReady, kPrinterReady};
  std::array<std::uint32_t, kPorts> initializeCount_{};
  std::array<std::uint32_t, kPorts> statusCount_{};
  std::uint32_t unknownPortCount_ = 0;
};

/// @}

}  // namespace fieldbox
FIELDBOX_API_END

#endif  // FIELDBOX_EMULATED_PRINTERS_HPP
