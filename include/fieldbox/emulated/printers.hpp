// Three parallel printer ports, LPT1 to LPT3 (BIOS numbers 0 to 2), each a
// status byte that the program sets. Initialize and Get Status answer with
// it. A number that names no port answers as an absent printer does on the
// PC: time-out and I/O error set, not busy clear (status 0x09).
#ifndef FIELDBOX_EMULATED_PRINTERS_HPP
#define FIELDBOX_EMULATED_PRINTERS_HPP

#include <array>
#include <cstdint>

#include "fieldbox/export.h"

FIELDBOX_API_BEGIN
namespace fieldbox {

// A selected printer with paper that is not busy.
inline constexpr std::uint8_t kPrinterReady = 0x90;
// What the BIOS answers for a port with no printer attached.
inline constexpr std::uint8_t kPrinterAbsent = 0x09;

class Printers {
 public:
  static constexpr std::uint16_t kPorts = 3;

  // Set what a port answers; numbers outside 0-2 are ignored.
  void setStatus(std::uint16_t printer, std::uint8_t status);
  std::uint8_t status(std::uint16_t printer) const;
  // How often each port was initialised or asked for its status, and how
  // often either service was asked about a number that names no port.
  std::uint32_t initializeCount(std::uint16_t printer) const;
  std::uint32_t statusCount(std::uint16_t printer) const;
  std::uint32_t unknownPortCount() const { return unknownPortCount_; }

  std::uint8_t initialize(std::uint16_t printer);
  std::uint8_t getStatus(std::uint16_t printer);

 private:
  std::array<std::uint8_t, kPorts> status_{kPrinterReady, kPrinterReady, kPrinterReady};
  std::array<std::uint32_t, kPorts> initializeCount_{};
  std::array<std::uint32_t, kPorts> statusCount_{};
  std::uint32_t unknownPortCount_ = 0;
};

}  // namespace fieldbox
FIELDBOX_API_END

#endif  // FIELDBOX_EMULATED_PRINTERS_HPP
