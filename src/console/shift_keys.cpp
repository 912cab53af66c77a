// Modifier and lock keys into the shift flags byte.
#include "console/shift_keys.hpp"

#include <cstddef>

namespace fieldbox::console {
namespace {

struct KeyFlag {
  ModifierKey key;
  std::uint8_t flag;
};

// In ModifierKey order: the six modifier keys, then the three locks.
constexpr std::array<KeyFlag, 9> kKeyFlags = {{
    {ModifierKey::leftShift, kKeyFlagLeftShift},
    {ModifierKey::rightShift, kKeyFlagRightShift},
    {ModifierKey::leftCtrl, kKeyFlagCtrl},
    {ModifierKey::rightCtrl, kKeyFlagCtrl},
    {ModifierKey::leftAlt, kKeyFlagAlt},
    {ModifierKey::rightAlt, kKeyFlagAlt},
    {ModifierKey::capsLock, kKeyFlagCapsLock},
    {ModifierKey::numLock, kKeyFlagNumLock},
    {ModifierKey::scrollLock, kKeyFlagScrollLock},
}};

// The bits showHeldSides rewrites as a group; lock bits lie outside it, so a modifier key's change
// can't disturb them.
constexpr std::uint8_t kHeldFlags = kKeyFlagShifts | kKeyFlagCtrl | kKeyFlagAlt;

constexpr std::size_t indexOf(ModifierKey key) { return static_cast<std::size_t>(key); }

}  // namespace

// Looks the key up by its enum value, so the table must stay in ModifierKey order. A value past
// its end gives 0, which isLockKey then reports as no lock.
std::uint8_t shiftFlagOf(ModifierKey key) {
  return indexOf(key) < kKeyFlags.size() ? kKeyFlags[indexOf(key)].flag : std::uint8_t{0};
}

bool isLockKey(ModifierKey key) { return (shiftFlagOf(key) & kKeyFlagLocks) != 0; }

// Replaces the bits under mask and keeps the rest: flags 0x41, mask 0x0F and bits 0x02 give 0x42.
// The keyboard is written only when the byte changes.
void ShiftKeys::setBits(std::uint8_t mask, std::uint8_t bits) {
  const std::uint8_t flags = keyboard_.flags();
  const auto next = static_cast<std::uint8_t>((flags & ~mask) | (bits & mask));
  if (next != flags) keyboard_.setFlags(next);
}

// Rebuilds the held bits from down_ rather than clearing one key's bit: with both Ctrl keys down,
// releasing the left still leaves the right one's entry to set the shared bit.
void ShiftKeys::showHeldSides() {
  std::uint8_t bits = 0;
  for (std::size_t i = 0; i < down_.size(); ++i) {
    if (down_[i]) bits = static_cast<std::uint8_t>(bits | kKeyFlags[i].flag);
  }
  setBits(kHeldFlags, bits);
}

void ShiftKeys::keyDown(ModifierKey key) {
  if (isLockKey(key)) {
    const std::uint8_t bit = shiftFlagOf(key);
    // Each call flips the lock, so a repeated key-down would flip it back.
    setBits(bit, static_cast<std::uint8_t>(keyboard_.flags() ^ bit));
  } else if (indexOf(key) < down_.size()) {
    down_[indexOf(key)] = true;
    showHeldSides();
  }
}

void ShiftKeys::keyUp(ModifierKey key) {
  if (isLockKey(key) || indexOf(key) >= down_.size()) return;
  down_[indexOf(key)] = false;
  showHeldSides();
}

// Leaves down_ alone, so the next modifier keyDown or keyUp overwrites these bits with what down_
// holds.
void ShiftKeys::hold(std::uint8_t modifiers) {
  const auto bits = static_cast<std::uint8_t>(((modifiers & kModShift) != 0 ? kKeyFlagLeftShift : 0) |
                                              ((modifiers & kModCtrl) != 0 ? kKeyFlagCtrl : 0) |
                                              ((modifiers & kModAlt) != 0 ? kKeyFlagAlt : 0));
  setBits(kKeyFlagLeftShift | kKeyFlagCtrl | kKeyFlagAlt, bits);
}

// Unlike keyDown, this sets the state outright, so repeating it changes nothing.
void ShiftKeys::setLock(ModifierKey lock, bool on) {
  if (!isLockKey(lock)) return;
  setBits(shiftFlagOf(lock), on ? shiftFlagOf(lock) : std::uint8_t{0});
}

std::uint8_t ShiftKeys::modifiers() const {
  const std::uint8_t flags = keyboard_.flags();
  return static_cast<std::uint8_t>(((flags & kKeyFlagShifts) != 0 ? kModShift : 0) |
                                   ((flags & kKeyFlagCtrl) != 0 ? kModCtrl : 0) |
                                   ((flags & kKeyFlagAlt) != 0 ? kModAlt : 0));
}

}  // namespace fieldbox::console
