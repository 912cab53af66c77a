// The machine as a whole: construction, the BIOS data area and ROM, ports
// and interrupt masking. Each device's services are in the file of that
// device.
#include "fieldbox/emulated_pc.hpp"

#include "emulated/input_tap.hpp"

namespace fieldbox {

EmulatedPc::EmulatedPc() = default;

// A look at the input: the host gets its turn, with a recording's tap
// around it.
void EmulatedPc::pump(InputPoll poll) {
  if (host_ == nullptr && source_ != nullptr) host_ = source_->hostFor(*this);
  if (tap_ != nullptr) tap_->pollBegins(poll);
  if (host_ != nullptr) host_->pumpInput(*this, poll);
  if (tap_ != nullptr) tap_->pollEnds(poll);
}

void EmulatedPc::setInputTap(InputTap* tap) {
  tap_ = tap;
  keyboard_.setTap(tap);
  mouse_.setTap(tap);
  clock_.setTap(tap);
}

std::uint8_t EmulatedPc::biosDataByte(std::uint16_t offset) {
  if (offset == kBiosKeyboardFlags) pump(InputPoll::shiftFlags);
  return bios_.byte(offset);
}

std::uint16_t EmulatedPc::biosDataWord(std::uint16_t offset) {
  if (offset == kBiosKeyboardFlags) pump(InputPoll::shiftFlags);
  return bios_.word(offset);
}

// The ROM holds nothing a routine reads but the model byte; the rest of it
// reads as zeros.
std::uint8_t EmulatedPc::biosRomByte(std::uint16_t segment, std::uint16_t offset) {
  return segment == kRomSegment && offset == kModelByteOffset ? modelByte_ : 0;
}

std::uint8_t EmulatedPc::portRead(std::uint16_t port) {
  switch (port) {
    case kPortColourStatus: return video_.readStatus();
    case kPortSpeakerControl: return speaker_.readControl();
    default: return 0;
  }
}

void EmulatedPc::portWrite(std::uint16_t port, std::uint8_t value) {
  switch (port) {
    case kPortSpeakerControl: speaker_.writeControl(value); break;
    case kPortTimerControl: speaker_.writeTimerControl(value); break;
    case kPortTimerChannel2: speaker_.writeChannel2(value); break;
    default: break;
  }
}

// CLI and STI do not nest: one STI undoes any number of CLIs.
void EmulatedPc::interruptsDisable() {
  interruptsEnabled_ = false;
  ++maskCount_;
}

void EmulatedPc::interruptsEnable() {
  interruptsEnabled_ = true;
  ++unmaskCount_;
}

void EmulatedPc::busyWait(std::uint32_t turns) { speaker_.busyWait(turns); }

}  // namespace fieldbox
