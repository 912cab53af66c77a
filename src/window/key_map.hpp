// SDL's keys to what the PC's keyboard gives for them: the BIOS pair
// through the terminal front end's key tables, the keypad by Num Lock, the
// grey keys with their E0h, the keys the window keeps for itself, and the
// shift flags from SDL's modifier and lock state.
#ifndef FIELDBOX_WINDOW_KEY_MAP_HPP
#define FIELDBOX_WINDOW_KEY_MAP_HPP

#include <SDL2/SDL_keyboard.h>

#include <cstdint>

#include "fieldbox/platform.hpp"

namespace fieldbox::window {

enum class KeyRole : std::uint8_t {
  none,        // no BIOS key (a modifier, a lock, a key the PC lacks)
  bios,        // push key
  character,   // a character key: the character comes with the text event, scan is key.scanCode
  altDigit,    // a keypad digit typed with Alt held: digit
  screenshot,  // Print Screen
  fullScreen,  // Alt+Enter
  paste,       // Ctrl+Shift+V
};

struct KeyAction {
  KeyRole role = KeyRole::none;
  Keystroke key;
  std::uint8_t digit = 0;
  friend bool operator==(const KeyAction&, const KeyAction&) = default;
};

// Both Alt keys count as Alt here; the window tells the AltGr of a layout
// from the text that comes with the key.
KeyAction keyAction(SDL_Scancode scancode, std::uint16_t modifiers);

// The low seven bits of the shift flags byte (the locks, Alt, Ctrl and
// both Shift keys) from SDL's modifier state; the Insert bit is the
// keyboard's own.
std::uint8_t shiftFlagsOf(std::uint16_t modifiers);

}  // namespace fieldbox::window

#endif  // FIELDBOX_WINDOW_KEY_MAP_HPP
