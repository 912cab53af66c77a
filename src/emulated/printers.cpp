// BIOS printer services 01h and 02h over three settable status bytes.
#include "fieldbox/emulated/printers.hpp"

#include "fieldbox/emulated_pc.hpp"

namespace fieldbox {

// Keeps a settable status byte and two call counters per port, and answers both printer services
// from them. The services count the call and then reply through status, which counts nothing
// itself. Setting a port outside kPorts does nothing, and its status reads as kPrinterAbsent.
void Printers::setStatus(std::uint16_t printer, std::uint8_t status) {
  if (printer < kPorts) status_[printer] = status;
}

std::uint8_t Printers::status(std::uint16_t printer) const {
  return printer < kPorts ? status_[printer] : kPrinterAbsent;
}

std::uint32_t Printers::initializeCount(std::uint16_t printer) const {
  return printer < kPorts ? initializeCount_[printer] : 0;
}

std::uint32_t Printers::statusCount(std::uint16_t printer) const {
  return printer < kPorts ? statusCount_[printer] : 0;
}

std::uint8_t Printers::initialize(std::uint16_t printer) {
  if (printer < kPorts) {
    ++initializeCount_[printer];
  } else {
    // Both services share this count, so it does not tell which of them was given the unknown
    // port.
    ++unknownPortCount_;
  }
  return status(printer);
}

std::uint8_t Printers::getStatus(std::uint16_t printer) {
  if (printer < kPorts) {
    ++statusCount_[printer];
  } else {
    ++unknownPortCount_;
  }
  return status(printer);
}

std::uint8_t EmulatedPc::printerInitialize(std::uint16_t printer) { return printers_.initialize(printer); }
std::uint8_t EmulatedPc::printerGetStatus(std::uint16_t printer) { return printers_.getStatus(printer); }

}  // namespace fieldbox
