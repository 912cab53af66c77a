// A browser's keys to what the PC's keyboard gives for them: the keys by
// KeyboardEvent.code (the key's place on the keyboard, whatever the layout),
// to the BIOS pair through the terminal front end's key tables, the keypad
// by Num Lock, the grey keys with their E0h, and the modifier and lock keys
// by side.
#ifndef FIELDBOX_SRC_WEB_KEY_CODES_HPP
#define FIELDBOX_SRC_WEB_KEY_CODES_HPP

#include <cstdint>
#include <string_view>

#include "console/pc_keys.hpp"
#include "console/shift_keys.hpp"
#include "fieldbox/platform.hpp"

namespace fieldbox::web {

enum class KeyRole : std::uint8_t {
  none,       // no BIOS key (a key the PC lacks)
  bios,       // push key
  character,  // a character key: the character is the one the page's layout typed, scan is key.scanCode
  altDigit,   // a keypad digit typed with Alt held: digit
  modifier,   // a Shift, Ctrl or Alt key: modifier
  lock,       // Caps, Num or Scroll Lock: modifier
};

struct KeyAction {
  KeyRole role = KeyRole::none;
  Keystroke key;
  std::uint8_t digit = 0;
  console::ModifierKey modifier = console::ModifierKey::leftShift;
  friend bool operator==(const KeyAction&, const KeyAction&) = default;
};

// The key at code with the modifiers held (console kMod bits) and Num Lock
// as given.
KeyAction keyAction(std::string_view code, std::uint8_t held, bool numLock);

}  // namespace fieldbox::web

#endif  // FIELDBOX_SRC_WEB_KEY_CODES_HPP
