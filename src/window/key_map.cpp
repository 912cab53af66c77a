// The window's keys as tables: the named keys, the keypad, and the
// character keys of the US layout by their position.
#include "key_map.hpp"

#include <array>

#include "console/key_decoder.hpp"

namespace fieldbox::window {
namespace {

using console::PcKey;

struct NamedKey {
  SDL_Scancode scancode;
  PcKey key;
  bool grey;  // the cursor block between the main keys and the keypad
};

// The keypad's Enter and operators are here and not in kKeypad, because Num Lock does not change
// what they do.
constexpr std::array<NamedKey, 31> kNamedKeys = {{
    {SDL_SCANCODE_ESCAPE, PcKey::escape, false},
    {SDL_SCANCODE_RETURN, PcKey::enter, false},
    {SDL_SCANCODE_TAB, PcKey::tab, false},
    {SDL_SCANCODE_BACKSPACE, PcKey::backspace, false},
    {SDL_SCANCODE_F1, PcKey::f1, false},
    {SDL_SCANCODE_F2, PcKey::f2, false},
    {SDL_SCANCODE_F3, PcKey::f3, false},
    {SDL_SCANCODE_F4, PcKey::f4, false},
    {SDL_SCANCODE_F5, PcKey::f5, false},
    {SDL_SCANCODE_F6, PcKey::f6, false},
    {SDL_SCANCODE_F7, PcKey::f7, false},
    {SDL_SCANCODE_F8, PcKey::f8, false},
    {SDL_SCANCODE_F9, PcKey::f9, false},
    {SDL_SCANCODE_F10, PcKey::f10, false},
    {SDL_SCANCODE_F11, PcKey::f11, false},
    {SDL_SCANCODE_F12, PcKey::f12, false},
    {SDL_SCANCODE_HOME, PcKey::home, true},
    {SDL_SCANCODE_UP, PcKey::up, true},
    {SDL_SCANCODE_PAGEUP, PcKey::pageUp, true},
    {SDL_SCANCODE_LEFT, PcKey::left, true},
    {SDL_SCANCODE_RIGHT, PcKey::right, true},
    {SDL_SCANCODE_END, PcKey::end, true},
    {SDL_SCANCODE_DOWN, PcKey::down, true},
    {SDL_SCANCODE_PAGEDOWN, PcKey::pageDown, true},
    {SDL_SCANCODE_INSERT, PcKey::insert, true},
    {SDL_SCANCODE_DELETE, PcKey::del, true},
    {SDL_SCANCODE_KP_ENTER, PcKey::keypadEnter, false},
    {SDL_SCANCODE_KP_MINUS, PcKey::keypadMinus, false},
    {SDL_SCANCODE_KP_PLUS, PcKey::keypadPlus, false},
    {SDL_SCANCODE_KP_MULTIPLY, PcKey::keypadStar, false},
    {SDL_SCANCODE_KP_DIVIDE, PcKey::keypadSlash, false},
}};

// The keypad's number keys: the digit with Num Lock, the key without.
struct KeypadKey {
  SDL_Scancode scancode;
  // The period is the one entry that is no digit; keypadAction has to sort it out before it
  // subtracts '0'.
  char digit;
  PcKey key;
  // Sent along with the digit, so a typed '7' still carries the scan code of Home, the key it
  // shares.
  std::uint8_t scan;
};

constexpr std::array<KeypadKey, 11> kKeypad = {{
    {SDL_SCANCODE_KP_7, '7', PcKey::home, kScanHome},
    {SDL_SCANCODE_KP_8, '8', PcKey::up, kScanUp},
    {SDL_SCANCODE_KP_9, '9', PcKey::pageUp, kScanPageUp},
    {SDL_SCANCODE_KP_4, '4', PcKey::left, kScanLeft},
    {SDL_SCANCODE_KP_5, '5', PcKey::keypadCentre, kScanKeypadCentre},
    {SDL_SCANCODE_KP_6, '6', PcKey::right, kScanRight},
    {SDL_SCANCODE_KP_1, '1', PcKey::end, kScanEnd},
    {SDL_SCANCODE_KP_2, '2', PcKey::down, kScanDown},
    {SDL_SCANCODE_KP_3, '3', PcKey::pageDown, kScanPageDown},
    {SDL_SCANCODE_KP_0, '0', PcKey::insert, kScanInsert},
    {SDL_SCANCODE_KP_PERIOD, '.', PcKey::del, kScanDelete},
}};

// The character keys by position, with what they type on the US layout;
// the terminal's tables know each character's key from there.
struct CharacterKey {
  SDL_Scancode scancode;
  char unshifted;
};

// Two scancodes give the backslash, since SDL has a separate one for the key that ISO keyboards
// have in that place. Space and the 102nd key are missing here because keyAction handles them on
// their own.
constexpr std::array<CharacterKey, 48> kCharacterKeys = {{
    {SDL_SCANCODE_A, 'a'},           {SDL_SCANCODE_B, 'b'},
    {SDL_SCANCODE_C, 'c'},           {SDL_SCANCODE_D, 'd'},
    {SDL_SCANCODE_E, 'e'},           {SDL_SCANCODE_F, 'f'},
    {SDL_SCANCODE_G, 'g'},           {SDL_SCANCODE_H, 'h'},
    {SDL_SCANCODE_I, 'i'},           {SDL_SCANCODE_J, 'j'},
    {SDL_SCANCODE_K, 'k'},           {SDL_SCANCODE_L, 'l'},
    {SDL_SCANCODE_M, 'm'},           {SDL_SCANCODE_N, 'n'},
    {SDL_SCANCODE_O, 'o'},           {SDL_SCANCODE_P, 'p'},
    {SDL_SCANCODE_Q, 'q'},           {SDL_SCANCODE_R, 'r'},
    {SDL_SCANCODE_S, 's'},           {SDL_SCANCODE_T, 't'},
    {SDL_SCANCODE_U, 'u'},           {SDL_SCANCODE_V, 'v'},
    {SDL_SCANCODE_W, 'w'},           {SDL_SCANCODE_X, 'x'},
    {SDL_SCANCODE_Y, 'y'},           {SDL_SCANCODE_Z, 'z'},
    {SDL_SCANCODE_1, '1'},           {SDL_SCANCODE_2, '2'},
    {SDL_SCANCODE_3, '3'},           {SDL_SCANCODE_4, '4'},
    {SDL_SCANCODE_5, '5'},           {SDL_SCANCODE_6, '6'},
    {SDL_SCANCODE_7, '7'},           {SDL_SCANCODE_8, '8'},
    {SDL_SCANCODE_9, '9'},           {SDL_SCANCODE_0, '0'},
    {SDL_SCANCODE_MINUS, '-'},       {SDL_SCANCODE_EQUALS, '='},
    {SDL_SCANCODE_LEFTBRACKET, '['}, {SDL_SCANCODE_RIGHTBRACKET, ']'},
    {SDL_SCANCODE_BACKSLASH, '\\'},  {SDL_SCANCODE_NONUSHASH, '\\'},
    {SDL_SCANCODE_SEMICOLON, ';'},   {SDL_SCANCODE_APOSTROPHE, '\''},
    {SDL_SCANCODE_GRAVE, '`'},       {SDL_SCANCODE_COMMA, ','},
    {SDL_SCANCODE_PERIOD, '.'},      {SDL_SCANCODE_SLASH, '/'},
}};

// The 102nd key of international keyboards, between the left Shift and Z.
constexpr std::uint8_t kScanExtraKey = 0x56;

// Left and right keys fall together, as SDL's masks cover both sides. The lock states are lost
// here, which is why keypadAction is given the original modifiers too.
std::uint8_t tableModifiers(std::uint16_t modifiers) {
  const bool alt = (modifiers & KMOD_ALT) != 0;
  return static_cast<std::uint8_t>(((modifiers & KMOD_SHIFT) != 0 ? console::kModShift : 0) |
                                   ((modifiers & KMOD_CTRL) != 0 ? console::kModCtrl : 0) |
                                   (alt ? console::kModAlt : 0));
}

// An empty keystroke means that the combination has no key, and becomes the default action.
// Callers can thus pass on a table's result without testing it.
KeyAction bios(Keystroke key) {
  if (key == Keystroke{}) return {};
  return {KeyRole::bios, key, 0};
}

// Alt is looked at first, so Alt with a keypad digit enters a number whatever Num Lock says. Next
// comes the choice between digit and cursor key.
KeyAction keypadAction(const KeypadKey& pad, std::uint16_t modifiers, std::uint8_t held) {
  if ((held & console::kModAlt) != 0) {
    // Without this, '.' - '0' is -2, which would be handed on as 254.
    if (pad.digit == '.') return {};
    return {KeyRole::altDigit, {}, static_cast<std::uint8_t>(pad.digit - '0')};
  }
  const bool numLock = (modifiers & KMOD_NUM) != 0;
  const bool shift = (held & console::kModShift) != 0;
  // Shift reverses Num Lock: with the lock on, 7 types '7' and Shift+7 is Home; with it off, the
  // other way round. With Ctrl it is the cursor key in both cases.
  if ((held & console::kModCtrl) == 0 && numLock != shift) {
    return bios({static_cast<std::uint8_t>(pad.digit), pad.scan});
  }
  return bios(console::biosKey(pad.key, held));
}

}  // namespace

// The window's own shortcuts are tested before the tables, because Enter and V are in those too
// and would otherwise go to the program. After that the first table that knows the scancode
// decides.
KeyAction keyAction(SDL_Scancode scancode, std::uint16_t modifiers) {
  const std::uint8_t held = tableModifiers(modifiers);
  const bool ctrl = (held & console::kModCtrl) != 0;
  const bool alt = (held & console::kModAlt) != 0;
  const bool shift = (held & console::kModShift) != 0;
  if (scancode == SDL_SCANCODE_PRINTSCREEN) return {KeyRole::screenshot, {}, 0};
  // Either Enter key will do. With Ctrl held as well, the key goes on to the table below.
  if ((scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER) && alt && !ctrl) {
    return {KeyRole::fullScreen, {}, 0};
  }
  // Needs both Ctrl and Shift, so that plain Ctrl+V still reaches the program.
  if (scancode == SDL_SCANCODE_V && ctrl && shift && !alt) return {KeyRole::paste, {}, 0};

  for (const NamedKey& named : kNamedKeys) {
    if (named.scancode != scancode) continue;
    // The grey Home and the keypad's Home start from the same keystroke, and only the grey one is
    // marked afterwards. The test for a scan code there keeps an empty keystroke empty, so that
    // bios() still drops it.
    Keystroke key = console::biosKey(named.key, held);
    // The enhanced keyboard marks its grey keys with E0h where the keypad
    // twin has 0; function 00h hands both back as 0.
    if (named.grey && key.character == 0 && key.scanCode != 0 && !alt) key.character = kCharGreyKey;
    return bios(key);
  }
  for (const KeypadKey& pad : kKeypad) {
    if (pad.scancode == scancode) return keypadAction(pad, modifiers, held);
  }
  if (scancode == SDL_SCANCODE_SPACE) {
    // With Ctrl or Alt the space is a BIOS key; otherwise it is a character, and the only one
    // whose code is filled in here.
    if (ctrl || alt) return bios(console::biosKey(PcKey::space, held));
    return {KeyRole::character, {' ', kScanSpace}, 0};
  }
  if (scancode == SDL_SCANCODE_NONUSBACKSLASH) {
    // The key has no place on the US layout, so there is no character to look up for Ctrl or Alt,
    // and the combination does nothing.
    if (ctrl || alt) return {};
    return {KeyRole::character, {0, kScanExtraKey}, 0};
  }
  for (const CharacterKey& key : kCharacterKeys) {
    if (key.scancode != scancode) continue;
    const auto plain = static_cast<std::uint8_t>(key.unshifted);
    // Combinations go by position: the key where the US layout has Q gives Ctrl+Q, whatever is
    // printed on it.
    if (ctrl || alt) return bios(console::biosCharacter(plain, held));
    // Only the scan code is settled here, looked up without modifiers; the character stays 0, as
    // the table knows just the US one.
    return {KeyRole::character, {0, console::biosCharacter(plain, 0).scanCode}, 0};
  }
  // A scancode in none of the tables, such as that of a Shift key alone, gives the default action.
  return {};
}

// Unlike tableModifiers, this keeps the locks and tells the two Shift keys apart: left Shift with
// Caps Lock on gives kKeyFlagLeftShift and kKeyFlagCapsLock together.
std::uint8_t shiftFlagsOf(std::uint16_t modifiers) {
  struct Bit {
    std::uint16_t modifier;
    std::uint8_t flag;
  };
  static constexpr std::array<Bit, 7> kBits = {{
      {KMOD_CAPS, kKeyFlagCapsLock},
      {KMOD_NUM, kKeyFlagNumLock},
      {KMOD_SCROLL, kKeyFlagScrollLock},
      {KMOD_ALT, kKeyFlagAlt},
      {KMOD_CTRL, kKeyFlagCtrl},
      {KMOD_LSHIFT, kKeyFlagLeftShift},
      {KMOD_RSHIFT, kKeyFlagRightShift},
  }};
  std::uint8_t flags = 0;
  for (const Bit& bit : kBits) {
    // The Alt and Ctrl masks hold two bits each, left and right, so either one sets the flag;
    // comparing with the whole mask would ask for both keys.
    if ((modifiers & bit.modifier) != 0) flags |= bit.flag;
  }
  return flags;
}

}  // namespace fieldbox::window
