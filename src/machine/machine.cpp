// The machine model byte and the parallel printers, each one BIOS service
// passed on to BASIC. BASIC counts printers from 1, the BIOS from 0.
#include "fieldbox/machine.hpp"

#include <cstdint>

#include "fieldbox/platform.hpp"

namespace fieldbox {

namespace {

constexpr Integer kNoSuchPort = -1;
constexpr int kPrinterPorts = 3;

}  // namespace

void MACHINE(Integer& modelByte) { modelByte = platform().biosRomByte(kRomSegment, kModelByteOffset); }

void READP(Integer& printer) {
  // Unchecked: printer 0 asks the BIOS about port 0FFFFh and gets its
  // answer for a port that is not there.
  const auto port = static_cast<std::uint16_t>(static_cast<std::uint16_t>(printer) - 1u);
  printer = platform().printerGetStatus(port);
}

void RESETP(Integer& printer) {
  const int port = printer - 1;
  if (port < 0 || port >= kPrinterPorts) {
    printer = kNoSuchPort;
    return;
  }
  printer = platform().printerInitialize(static_cast<std::uint16_t>(port));
}

}  // namespace fieldbox
