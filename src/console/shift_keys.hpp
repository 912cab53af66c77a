// The modifier and lock keys as the BIOS keeps them in the shift flags
// byte 0040:0017, for any front end. One that sees these keys go down and
// up (the kitty protocol, a window) reports each key; one that learns the
// modifiers only with another key, or from the system, reports what is
// held. Each change writes only the bits it speaks of: Insert, and a lock
// the program set itself, stay as they are.
#ifndef FIELDBOX_SRC_CONSOLE_SHIFT_KEYS_HPP
#define FIELDBOX_SRC_CONSOLE_SHIFT_KEYS_HPP

#include <array>
#include <cstddef>
#include <cstdint>

#include "console/pc_keys.hpp"
#include "fieldbox/emulated/keyboard.hpp"

namespace fieldbox::console {

// The flag bit a modifier or lock key stands for.
std::uint8_t shiftFlagOf(ModifierKey key);
bool isLockKey(ModifierKey key);

class ShiftKeys {
 public:
  explicit ShiftKeys(Keyboard& keyboard) : keyboard_(keyboard) {}

  // A modifier key went down or up. Both Ctrl keys share one flag bit, as
  // do both Alt keys: the bit stays set while either side is down. A lock
  // key going down toggles its lock; going up it changes nothing.
  void keyDown(ModifierKey key);
  void keyUp(ModifierKey key);
  // The modifiers (kMod bits) held, where their keys are not seen: Shift
  // is taken for the left Shift key.
  void hold(std::uint8_t modifiers);
  // A lock's state as the front end knows it.
  void setLock(ModifierKey lock, bool on);
  // The modifiers (kMod bits) the flags byte has down, for the keys that
  // follow.
  std::uint8_t modifiers() const;

 private:
  void setBits(std::uint8_t mask, std::uint8_t bits);
  void showHeldSides();

  // The modifier keys come first in ModifierKey, the locks after them.
  static constexpr std::size_t kModifierKeys = static_cast<std::size_t>(ModifierKey::capsLock);

  Keyboard& keyboard_;
  std::array<bool, kModifierKeys> down_{};
};

}  // namespace fieldbox::console

#endif  // FIELDBOX_SRC_CONSOLE_SHIFT_KEYS_HPP
