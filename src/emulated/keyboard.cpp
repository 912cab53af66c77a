// The emulated BIOS keyboard. Keys go into the type-ahead buffer of the
// BIOS data area as words, character in the low byte and scan code in the
// high byte, exactly as the keyboard interrupt stores them.
#include "fieldbox/emulated/keyboard.hpp"

#include "emulated/input_tap.hpp"
#include "fieldbox/emulated_pc.hpp"

namespace fieldbox {

namespace {

constexpr std::uint16_t kSlotSize = 2;

// A pointer that does not name a slot of the buffer (a data area that a
// test cleared, say) reads as the buffer's start, so the buffer then reads
// as empty rather than sending the pointers through the data area.
std::uint16_t validSlot(std::uint16_t pointer) {
  const bool inside = pointer >= kBiosKeyBufferStart && pointer < kBiosKeyBufferEnd;
  const bool aligned = (pointer - kBiosKeyBufferStart) % kSlotSize == 0;
  return inside && aligned ? pointer : kBiosKeyBufferStart;
}

std::uint16_t nextSlot(std::uint16_t pointer) {
  const auto next = static_cast<std::uint16_t>(pointer + kSlotSize);
  return next == kBiosKeyBufferEnd ? kBiosKeyBufferStart : next;
}

// The grey keys of the enhanced keyboard lie in the buffer with character
// E0h; functions 00h and 01h give them as the older keypad keys, with
// character 0, so a caller of the standard services never takes one for a
// typed character. E0h with scan code 0 is a character typed on the keypad
// with Alt and stays.
Keystroke keyAt(const BiosDataArea& bios, std::uint16_t slot) {
  Keystroke key{bios.byte(slot), bios.byte(static_cast<std::uint16_t>(slot + 1))};
  if (key.character == kCharGreyKey && key.scanCode != 0) key.character = 0;
  return key;
}

// Ins itself, not the keypad's 0 that the same key types under Num Lock
// or Shift.
bool isInsertPress(std::uint8_t character, std::uint8_t scanCode) {
  return scanCode == kScanInsert && (character == 0x00 || character == kCharGreyKey);
}

}  // namespace

Keyboard::Keyboard(BiosDataArea& bios) : bios_(bios) { clearBuffer(); }

std::uint16_t Keyboard::head() const { return validSlot(bios_.word(kBiosKeyBufferHead)); }
std::uint16_t Keyboard::tail() const { return validSlot(bios_.word(kBiosKeyBufferTail)); }

Keystroke Keyboard::read() {
  const auto slot = head();
  if (slot == tail()) return {};
  const auto key = keyAt(bios_, slot);
  bios_.setWord(kBiosKeyBufferHead, nextSlot(slot));
  return key;
}

KeystrokeCheck Keyboard::check() const {
  const auto slot = head();
  if (slot == tail()) return {};
  return {true, keyAt(bios_, slot)};
}

std::uint8_t Keyboard::shiftFlags() const { return bios_.byte(kBiosKeyboardFlags); }

void Keyboard::setKeyclick(std::uint8_t on) {
  if (on <= 1) keyclick_ = on == 1;
}

bool Keyboard::pushKey(std::uint8_t character, std::uint8_t scanCode) {
  if (tap_ != nullptr && tap_->withholds({character, scanCode})) return true;
  // The toggle belongs to the key: a tap sees the key, not a flags change.
  if (isInsertPress(character, scanCode)) {
    bios_.setByte(kBiosKeyboardFlags, static_cast<std::uint8_t>(shiftFlags() ^ kKeyFlagInsert));
  }
  const auto slot = tail();
  const auto next = nextSlot(slot);
  if (next == head()) {
    ++dropped_;
    return false;
  }
  bios_.setByte(slot, character);
  bios_.setByte(static_cast<std::uint16_t>(slot + 1), scanCode);
  bios_.setWord(kBiosKeyBufferTail, next);
  if (tap_ != nullptr) tap_->keyStored({character, scanCode});
  return true;
}

void Keyboard::setFlags(std::uint8_t flags) {
  const bool changed = flags != shiftFlags();
  bios_.setByte(kBiosKeyboardFlags, flags);
  if (changed && tap_ != nullptr) tap_->flagsChanged(flags);
}

std::size_t Keyboard::pending() const {
  const auto h = head();
  const auto t = tail();
  const auto bytes = t >= h ? t - h : (kBiosKeyBufferEnd - h) + (t - kBiosKeyBufferStart);
  return static_cast<std::size_t>(bytes) / kSlotSize;
}

void Keyboard::clearBuffer() {
  bios_.setWord(kBiosKeyBufferHead, kBiosKeyBufferStart);
  bios_.setWord(kBiosKeyBufferTail, kBiosKeyBufferStart);
}

Keystroke EmulatedPc::keyboardReadKeystroke() {
  pump(InputPoll::keyboardRead);
  return keyboard_.read();
}
KeystrokeCheck EmulatedPc::keyboardCheckKeystroke() {
  pump(InputPoll::keyboardCheck);
  return keyboard_.check();
}
std::uint8_t EmulatedPc::keyboardGetShiftFlags() {
  pump(InputPoll::shiftFlags);
  return keyboard_.shiftFlags();
}
void EmulatedPc::keyboardSetKeyclick(std::uint8_t on) { keyboard_.setKeyclick(on); }

}  // namespace fieldbox
