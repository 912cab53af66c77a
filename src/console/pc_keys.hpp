// The keys of the PC keyboard, for any front end: the keys that are not
// characters, the modifier and lock keys, and the BIOS character and scan
// code pair a key gives with the modifiers held. A front end maps its own
// key events onto these names; the tables here know the PC.
#ifndef FIELDBOX_SRC_CONSOLE_PC_KEYS_HPP
#define FIELDBOX_SRC_CONSOLE_PC_KEYS_HPP

#include <cstdint>

#include "fieldbox/platform.hpp"

namespace fieldbox::console {

// Modifier bits as terminals count them (the modifier parameter less 1).
inline constexpr std::uint8_t kModShift = 0x01;
inline constexpr std::uint8_t kModAlt = 0x02;
inline constexpr std::uint8_t kModCtrl = 0x04;
inline constexpr std::uint8_t kModAll = kModShift | kModAlt | kModCtrl;

// The keys of the PC keyboard that are not characters.
enum class PcKey : std::uint8_t {
  none,
  escape,
  enter,
  tab,
  backspace,
  space,
  f1,
  f2,
  f3,
  f4,
  f5,
  f6,
  f7,
  f8,
  f9,
  f10,
  f11,
  f12,
  home,
  up,
  pageUp,
  left,
  right,
  end,
  down,
  pageDown,
  insert,
  del,
  keypadCentre,
  keypadMinus,
  keypadPlus,
  keypadStar,
  keypadSlash,
  keypadEnter,
};

// The modifier and lock keys, each side on its own.
enum class ModifierKey : std::uint8_t {
  leftShift,
  rightShift,
  leftCtrl,
  rightCtrl,
  leftAlt,
  rightAlt,
  capsLock,
  numLock,
  scrollLock,
};

// The BIOS pair for a key with modifiers (Alt before Ctrl before Shift, as
// the BIOS ranks them); character and scan 0 when the BIOS gives nothing.
Keystroke biosKey(PcKey key, std::uint8_t modifiers);
// The BIOS pair for a typed character (a CP437 code) with modifiers; the
// character decides the key it is on with the US layout.
Keystroke biosCharacter(std::uint8_t character, std::uint8_t modifiers);

}  // namespace fieldbox::console

#endif  // FIELDBOX_SRC_CONSOLE_PC_KEYS_HPP
