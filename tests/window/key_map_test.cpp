// The window's keys against the PC's: a table of SDL keys with modifiers
// and the BIOS pairs, roles and flags they give.
#include "window/key_map.hpp"

#include <gtest/gtest.h>

namespace fieldbox::window {
namespace {

// The three helpers build the expected action for a row, each leaving at zero what its role has no
// use for.
KeyAction bios(std::uint8_t character, std::uint8_t scan) { return {KeyRole::bios, {character, scan}, 0}; }
// The character is zero for a key that waits for its text; Space is the one row that gives its
// own.
KeyAction character(std::uint8_t scan, std::uint8_t given = 0) { return {KeyRole::character, {given, scan}, 0}; }
// For roles that put no pair in the keyboard buffer; the digit matters to altDigit alone.
KeyAction role(KeyRole r, std::uint8_t digit = 0) { return {r, {}, digit}; }

TEST(KeyMap, EveryKindOfKeyGivesThePcsPair) {
  struct Case {
    SDL_Scancode scancode;
    // SDL's modifier bits, where left and right are separate bits and KMOD_SHIFT is both Shifts
    // together. Num Lock and Caps Lock are among them, so a row sets a lock the same way as a held
    // key.
    std::uint16_t modifiers;
    KeyAction action;
  };
  // The order of the checks shows in rows that differ by one modifier. Ctrl with V is the code
  // 0x16, but with Shift added it is the window's paste, while Ctrl, Shift and A stay 0x01. Alt
  // with Enter is taken for full screen before any pair is looked up. Ctrl keeps the low five bits
  // of a character: '[' is 0x5B and gives 0x1B; a digit such as 1 has no such code and gives no
  // key. Num Lock changes the keypad's 8 and leaves the grey Up as it is.
  const Case cases[] = {
      // Character keys wait for their text unless Ctrl or Alt makes them a code.
      {SDL_SCANCODE_A, KMOD_NONE, character(0x1E)},
      {SDL_SCANCODE_A, KMOD_LSHIFT | KMOD_CAPS, character(0x1E)},
      {SDL_SCANCODE_A, KMOD_LCTRL, bios(0x01, 0x1E)},
      {SDL_SCANCODE_A, KMOD_RCTRL | KMOD_SHIFT, bios(0x01, 0x1E)},
      {SDL_SCANCODE_A, KMOD_LALT, bios(0x00, 0x1E)},
      {SDL_SCANCODE_1, KMOD_LALT, bios(0x00, 0x78)},
      {SDL_SCANCODE_LEFTBRACKET, KMOD_LCTRL, bios(0x1B, 0x1A)},
      {SDL_SCANCODE_1, KMOD_LCTRL, role(KeyRole::none)},
      {SDL_SCANCODE_SPACE, KMOD_NONE, character(0x39, ' ')},
      {SDL_SCANCODE_SPACE, KMOD_LCTRL, bios(' ', 0x39)},
      {SDL_SCANCODE_NONUSBACKSLASH, KMOD_NONE, character(0x56)},
      {SDL_SCANCODE_NONUSHASH, KMOD_NONE, character(0x2B)},
      // Named keys through the terminal's table.
      {SDL_SCANCODE_ESCAPE, KMOD_NONE, bios(0x1B, 0x01)},
      {SDL_SCANCODE_RETURN, KMOD_LCTRL, bios(0x0A, 0x1C)},
      {SDL_SCANCODE_TAB, KMOD_LSHIFT, bios(0x00, 0x0F)},
      {SDL_SCANCODE_BACKSPACE, KMOD_LCTRL, bios(0x7F, 0x0E)},
      {SDL_SCANCODE_F1, KMOD_NONE, bios(0x00, 0x3B)},
      {SDL_SCANCODE_F1, KMOD_RSHIFT, bios(0x00, 0x54)},
      {SDL_SCANCODE_F10, KMOD_LCTRL, bios(0x00, 0x67)},
      {SDL_SCANCODE_F12, KMOD_LALT, bios(0x00, 0x8C)},
      // The grey keys carry E0h, except with Alt.
      {SDL_SCANCODE_UP, KMOD_NONE, bios(0xE0, 0x48)},
      {SDL_SCANCODE_UP, KMOD_NUM, bios(0xE0, 0x48)},
      {SDL_SCANCODE_LEFT, KMOD_LCTRL, bios(0xE0, 0x73)},
      {SDL_SCANCODE_HOME, KMOD_LALT, bios(0x00, 0x97)},
      {SDL_SCANCODE_INSERT, KMOD_NONE, bios(0xE0, 0x52)},
      {SDL_SCANCODE_DELETE, KMOD_LSHIFT, bios(0xE0, 0x53)},
      // The keypad: digits by Num Lock (Shift turns it round), keys without.
      {SDL_SCANCODE_KP_8, KMOD_NUM, bios('8', 0x48)},
      {SDL_SCANCODE_KP_8, KMOD_NONE, bios(0x00, 0x48)},
      {SDL_SCANCODE_KP_8, KMOD_NUM | KMOD_LSHIFT, bios(0x00, 0x48)},
      {SDL_SCANCODE_KP_8, KMOD_LSHIFT, bios('8', 0x48)},
      {SDL_SCANCODE_KP_8, KMOD_NUM | KMOD_LCTRL, bios(0x00, 0x8D)},
      {SDL_SCANCODE_KP_0, KMOD_NONE, bios(0x00, 0x52)},
      {SDL_SCANCODE_KP_0, KMOD_NUM, bios('0', 0x52)},
      {SDL_SCANCODE_KP_PERIOD, KMOD_NUM, bios('.', 0x53)},
      {SDL_SCANCODE_KP_5, KMOD_NONE, bios(0x00, 0x4C)},
      // With Alt every keypad digit is a digit of a character's code, Num
      // Lock on or off; the point is none.
      {SDL_SCANCODE_KP_0, KMOD_LALT | KMOD_NUM, role(KeyRole::altDigit, 0)},
      {SDL_SCANCODE_KP_1, KMOD_LALT, role(KeyRole::altDigit, 1)},
      {SDL_SCANCODE_KP_2, KMOD_RALT | KMOD_NUM, role(KeyRole::altDigit, 2)},
      {SDL_SCANCODE_KP_3, KMOD_LALT, role(KeyRole::altDigit, 3)},
      {SDL_SCANCODE_KP_4, KMOD_LALT | KMOD_NUM, role(KeyRole::altDigit, 4)},
      {SDL_SCANCODE_KP_5, KMOD_LALT, role(KeyRole::altDigit, 5)},
      {SDL_SCANCODE_KP_6, KMOD_LALT | KMOD_NUM, role(KeyRole::altDigit, 6)},
      {SDL_SCANCODE_KP_7, KMOD_LALT, role(KeyRole::altDigit, 7)},
      {SDL_SCANCODE_KP_8, KMOD_LALT | KMOD_NUM, role(KeyRole::altDigit, 8)},
      {SDL_SCANCODE_KP_9, KMOD_LALT | KMOD_LSHIFT, role(KeyRole::altDigit, 9)},
      {SDL_SCANCODE_KP_PERIOD, KMOD_LALT | KMOD_NUM, role(KeyRole::none)},
      {SDL_SCANCODE_KP_ENTER, KMOD_NONE, bios(0x0D, 0x1C)},
      {SDL_SCANCODE_KP_DIVIDE, KMOD_NONE, bios('/', 0x35)},
      {SDL_SCANCODE_KP_MULTIPLY, KMOD_LCTRL, bios(0x00, 0x96)},
      // What the window keeps, and what no BIOS key is.
      {SDL_SCANCODE_PRINTSCREEN, KMOD_NONE, role(KeyRole::screenshot)},
      {SDL_SCANCODE_RETURN, KMOD_LALT, role(KeyRole::fullScreen)},
      {SDL_SCANCODE_KP_ENTER, KMOD_RALT, role(KeyRole::fullScreen)},
      {SDL_SCANCODE_V, KMOD_LCTRL | KMOD_LSHIFT, role(KeyRole::paste)},
      {SDL_SCANCODE_V, KMOD_LCTRL, bios(0x16, 0x2F)},
      {SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, role(KeyRole::none)},
      {SDL_SCANCODE_CAPSLOCK, KMOD_CAPS, role(KeyRole::none)},
      {SDL_SCANCODE_APPLICATION, KMOD_NONE, role(KeyRole::none)},
  };
  for (const Case& c : cases) {
    // Kept in a variable so that a failure can show the role and the pair the key really gave.
    const KeyAction got = keyAction(c.scancode, c.modifiers);
    // The rows share this one line, so the message names the key and its modifiers. std::hex stays
    // in force for the numbers after it, so role, character and scan code are hexadecimal too. The
    // two bytes are widened to int, as a std::uint8_t would be written as a character.
    EXPECT_EQ(got, c.action) << SDL_GetScancodeName(c.scancode) << " with modifiers " << std::hex << c.modifiers
                             << ": role " << static_cast<int>(got.role) << " " << int{got.key.character} << ","
                             << int{got.key.scanCode};
  }
}

TEST(KeyMap, ShiftFlagsFromSdlsModifierAndLockState) {
  // Each flag is tried alone first, so that a wrong one is not hidden in the sum at the end.
  EXPECT_EQ(shiftFlagsOf(KMOD_NONE), 0);
  EXPECT_EQ(shiftFlagsOf(KMOD_CAPS), kKeyFlagCapsLock);
  EXPECT_EQ(shiftFlagsOf(KMOD_NUM), kKeyFlagNumLock);
  EXPECT_EQ(shiftFlagsOf(KMOD_SCROLL), kKeyFlagScrollLock);
  // The two Shifts have a flag each, so a swap of sides would show here.
  EXPECT_EQ(shiftFlagsOf(KMOD_LSHIFT), kKeyFlagLeftShift);
  EXPECT_EQ(shiftFlagsOf(KMOD_RSHIFT), kKeyFlagRightShift);
  // Ctrl and Alt have one flag whichever side is held; the right-hand keys are tried, as a mapping
  // that knew only the left ones would miss them.
  EXPECT_EQ(shiftFlagsOf(KMOD_RCTRL), kKeyFlagCtrl);
  EXPECT_EQ(shiftFlagsOf(KMOD_RALT), kKeyFlagAlt);
  // All at once: two Shifts, Ctrl, Alt and three locks are seven flags, 0x01 to 0x40, which add up
  // to 0x7F. The GUI keys have no flag on the PC and must add nothing, so the top bit stays clear.
  EXPECT_EQ(shiftFlagsOf(KMOD_CAPS | KMOD_NUM | KMOD_SCROLL | KMOD_ALT | KMOD_CTRL | KMOD_SHIFT | KMOD_GUI), 0x7F);
}

}  // namespace
}  // namespace fieldbox::window
