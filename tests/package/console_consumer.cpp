#include <array>
#include <cstdint>

#include "fieldbox/console/key_decoder.hpp"

int main() {
  // Up as an xterm sends it: the BIOS's scan code 48h.
  const std::array<std::uint8_t, 3> up = {0x1B, '[', 'A'};
  const auto decoded = fieldbox::console::decodeInput(up, {});
  return decoded.consumed == 3 && decoded.event.key.scanCode == 0x48 ? 0 : 1;
}
