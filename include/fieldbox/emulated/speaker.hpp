// The emulated timer channel 2 and speaker control port, and the busy-wait
// time base.
#ifndef FIELDBOX_EMULATED_SPEAKER_HPP
#define FIELDBOX_EMULATED_SPEAKER_HPP

#include <cstdint>

namespace fieldbox {

class Speaker {
 public:
  std::uint8_t readControl() const { return control_; }
  void writeControl(std::uint8_t value) { control_ = value; }
  void writeTimerControl(std::uint8_t value) { timerControl_ = value; }
  void writeChannel2(std::uint8_t value) { channel2_ = value; }
  void busyWait(std::uint32_t turns) { turns_ += turns; }
  std::uint64_t turnsWaited() const { return turns_; }

 private:
  std::uint8_t control_ = 0;
  std::uint8_t timerControl_ = 0;
  std::uint8_t channel2_ = 0;
  std::uint64_t turns_ = 0;
};

}  // namespace fieldbox

#endif  // FIELDBOX_EMULATED_SPEAKER_HPP
