// A machine whose mouse driver calls a test takes in order, in a video
// mode the test chooses.
#ifndef FIELDBOX_TESTS_MOUSE_MOUSE_FIXTURE_HPP
#define FIELDBOX_TESTS_MOUSE_MOUSE_FIXTURE_HPP

#include <cstdint>
#include <vector>

#include "fieldbox/emulated/mouse_driver.hpp"
#include "support/machine_fixture.hpp"

namespace fieldbox::test {

class MouseTest : public MachineTest {
 protected:
  // The driver calls made since the last take.
  std::vector<MouseCall> takeCalls() {
    auto calls = pc.mouseDriver().calls();
    pc.mouseDriver().clearCalls();
    return calls;
  }
  // Modes from 8 up, which the emulated adapter cannot set, go straight
  // into the BIOS data area's mode byte, where the mode query finds them.
  void setMode(std::uint8_t mode) {
    if (mode < 8) {
      pc.video().setMode(mode);
    } else {
      pc.biosData().setByte(kBiosVideoMode, mode);
    }
  }
};

}  // namespace fieldbox::test

#endif  // FIELDBOX_TESTS_MOUSE_MOUSE_FIXTURE_HPP
