// The page's keys as tables: the named keys, the keypad, the modifiers and
// locks, and the character keys of the US layout by their place.
#include "web/key_codes.hpp"

#include <array>

namespace fieldbox::web {
namespace {

using console::ModifierKey;
using console::PcKey;

struct NamedKey {
  std::string_view code;
  PcKey key;
  bool grey;  // the cursor block between the main keys and the keypad
};

// The count is part of the type: a row beyond it does not compile, and a missing row leaves an
// entry with an empty code that would match an empty code. Keypad keys listed here do the same
// with Num Lock on or off; those that change are in kKeypad.
constexpr std::array<NamedKey, 31> kNamedKeys = {{
    {"Escape", PcKey::escape, false},
    {"Enter", PcKey::enter, false},
    {"Tab", PcKey::tab, false},
    {"Backspace", PcKey::backspace, false},
    {"F1", PcKey::f1, false},
    {"F2", PcKey::f2, false},
    {"F3", PcKey::f3, false},
    {"F4", PcKey::f4, false},
    {"F5", PcKey::f5, false},
    {"F6", PcKey::f6, false},
    {"F7", PcKey::f7, false},
    {"F8", PcKey::f8, false},
    {"F9", PcKey::f9, false},
    {"F10", PcKey::f10, false},
    {"F11", PcKey::f11, false},
    {"F12", PcKey::f12, false},
    {"Home", PcKey::home, true},
    {"ArrowUp", PcKey::up, true},
    {"PageUp", PcKey::pageUp, true},
    {"ArrowLeft", PcKey::left, true},
    {"ArrowRight", PcKey::right, true},
    {"End", PcKey::end, true},
    {"ArrowDown", PcKey::down, true},
    {"PageDown", PcKey::pageDown, true},
    {"Insert", PcKey::insert, true},
    {"Delete", PcKey::del, true},
    {"NumpadEnter", PcKey::keypadEnter, false},
    {"NumpadSubtract", PcKey::keypadMinus, false},
    {"NumpadAdd", PcKey::keypadPlus, false},
    {"NumpadMultiply", PcKey::keypadStar, false},
    {"NumpadDivide", PcKey::keypadSlash, false},
}};

// The keypad's number keys: the digit with Num Lock, the key without.
struct KeypadKey {
  std::string_view code;
  // The full stop marks the decimal key, which keypadAction must tell from the digits.
  char digit;
  PcKey key;
  // The scan code goes with the digit too: Numpad7 with Num Lock on gives '7' with kScanHome.
  std::uint8_t scan;
};

constexpr std::array<KeypadKey, 11> kKeypad = {{
    {"Numpad7", '7', PcKey::home, kScanHome},
    {"Numpad8", '8', PcKey::up, kScanUp},
    {"Numpad9", '9', PcKey::pageUp, kScanPageUp},
    {"Numpad4", '4', PcKey::left, kScanLeft},
    {"Numpad5", '5', PcKey::keypadCentre, kScanKeypadCentre},
    {"Numpad6", '6', PcKey::right, kScanRight},
    {"Numpad1", '1', PcKey::end, kScanEnd},
    {"Numpad2", '2', PcKey::down, kScanDown},
    {"Numpad3", '3', PcKey::pageDown, kScanPageDown},
    {"Numpad0", '0', PcKey::insert, kScanInsert},
    {"NumpadDecimal", '.', PcKey::del, kScanDelete},
}};

// Locks and modifiers share one table; keyAction separates them by console::isLockKey.
struct ModifierCode {
  std::string_view code;
  ModifierKey key;
};

constexpr std::array<ModifierCode, 9> kModifiers = {{
    {"ShiftLeft", ModifierKey::leftShift},
    {"ShiftRight", ModifierKey::rightShift},
    {"ControlLeft", ModifierKey::leftCtrl},
    {"ControlRight", ModifierKey::rightCtrl},
    {"AltLeft", ModifierKey::leftAlt},
    {"AltRight", ModifierKey::rightAlt},
    {"CapsLock", ModifierKey::capsLock},
    {"NumLock", ModifierKey::numLock},
    {"ScrollLock", ModifierKey::scrollLock},
}};

// The character keys by place, with what they type on the US layout; the
// terminal's tables know each character's key from there.
struct CharacterKey {
  std::string_view code;
  // Without Ctrl or Alt this serves to find the scan code, and PageInput takes the character from
  // the page's text. With Ctrl or Alt it is what biosCharacter works from.
  char unshifted;
};

constexpr std::array<CharacterKey, 47> kCharacterKeys = {{
    {"KeyA", 'a'},       {"KeyB", 'b'},      {"KeyC", 'c'},   {"KeyD", 'd'},        {"KeyE", 'e'},
    {"KeyF", 'f'},       {"KeyG", 'g'},      {"KeyH", 'h'},   {"KeyI", 'i'},        {"KeyJ", 'j'},
    {"KeyK", 'k'},       {"KeyL", 'l'},      {"KeyM", 'm'},   {"KeyN", 'n'},        {"KeyO", 'o'},
    {"KeyP", 'p'},       {"KeyQ", 'q'},      {"KeyR", 'r'},   {"KeyS", 's'},        {"KeyT", 't'},
    {"KeyU", 'u'},       {"KeyV", 'v'},      {"KeyW", 'w'},   {"KeyX", 'x'},        {"KeyY", 'y'},
    {"KeyZ", 'z'},       {"Digit1", '1'},    {"Digit2", '2'}, {"Digit3", '3'},      {"Digit4", '4'},
    {"Digit5", '5'},     {"Digit6", '6'},    {"Digit7", '7'}, {"Digit8", '8'},      {"Digit9", '9'},
    {"Digit0", '0'},     {"Minus", '-'},     {"Equal", '='},  {"BracketLeft", '['}, {"BracketRight", ']'},
    {"Backslash", '\\'}, {"Semicolon", ';'}, {"Quote", '\''}, {"Backquote", '`'},   {"Comma", ','},
    {"Period", '.'},     {"Slash", '/'},
}};

// The 102nd key of international keyboards, between the left Shift and Z.
constexpr std::string_view kExtraKeyCode = "IntlBackslash";
// Written out here because the key has no row in kCharacterKeys from which a scan code could be
// looked up.
constexpr std::uint8_t kScanExtraKey = 0x56;

// A keystroke of all zeros stands for no key, so it becomes role none and PageInput pushes nothing
// for it.
KeyAction bios(Keystroke key) {
  if (key == Keystroke{}) return {};
  return {KeyRole::bios, key, 0, {}};
}

// Alt is tested first, so digits typed with it build a character code whatever Num Lock, Shift or
// Ctrl say. Ctrl comes next and rules out the digits.
KeyAction keypadAction(const KeypadKey& pad, std::uint8_t held, bool numLock) {
  if ((held & console::kModAlt) != 0) {
    // The decimal key has no place in an Alt code; '.' - '0' is -2 and would turn into the digit
    // 254.
    if (pad.digit == '.') return {};
    return {KeyRole::altDigit, {}, static_cast<std::uint8_t>(pad.digit - '0'), {}};
  }
  const bool shift = (held & console::kModShift) != 0;
  // Shift reverses Num Lock. Numpad7 gives '7' with Num Lock on and Shift up, or with Num Lock off
  // and Shift down; the other two cases give Home.
  if ((held & console::kModCtrl) == 0 && numLock != shift) {
    return bios({static_cast<std::uint8_t>(pad.digit), pad.scan});
  }
  return bios(console::biosKey(pad.key, held));
}

}  // namespace

// The tables are searched in turn and the first match answers. No code stands in two of them, so
// their order does not change the result, and a new row must keep it so. Nothing is remembered
// between calls: held modifiers and Num Lock come in as arguments.
KeyAction keyAction(std::string_view code, std::uint8_t held, bool numLock) {
  const bool ctrl = (held & console::kModCtrl) != 0;
  const bool alt = (held & console::kModAlt) != 0;
  for (const ModifierCode& modifier : kModifiers) {
    if (modifier.code != code) continue;
    // Held keys play no part here, so the press and the release of a modifier give the same
    // action; PageInput relies on that for key up.
    return {console::isLockKey(modifier.key) ? KeyRole::lock : KeyRole::modifier, {}, 0, modifier.key};
  }
  for (const NamedKey& named : kNamedKeys) {
    if (named.code != code) continue;
    // The test of the scan code below matters: a pair of zeros means no key, and marking it with
    // E0h would make bios take it for a real one. Keys with Alt held keep their 0.
    Keystroke key = console::biosKey(named.key, held);
    // The enhanced keyboard marks its grey keys with E0h where the keypad
    // twin has 0; function 00h hands both back as 0.
    if (named.grey && key.character == 0 && key.scanCode != 0 && !alt) key.character = kCharGreyKey;
    return bios(key);
  }
  for (const KeypadKey& pad : kKeypad) {
    if (pad.code == code) return keypadAction(pad, held, numLock);
  }
  if (code == "Space") {
    // With Ctrl or Alt the BIOS tables decide the pair; otherwise the role is character, so the
    // page's text is used, as for the other character keys.
    if (ctrl || alt) return bios(console::biosKey(PcKey::space, held));
    return {KeyRole::character, {' ', kScanSpace}, 0, {}};
  }
  if (code == kExtraKeyCode) {
    // No Ctrl or Alt pair is given for this key. Without them the character stays 0, since only
    // the page's text tells what the layout puts there.
    if (ctrl || alt) return {};
    return {KeyRole::character, {0, kScanExtraKey}, 0, {}};
  }
  for (const CharacterKey& key : kCharacterKeys) {
    if (key.code != code) continue;
    const auto plain = static_cast<std::uint8_t>(key.unshifted);
    if (ctrl || alt) return bios(console::biosCharacter(plain, held));
    // The lookup is made with no modifiers because only the scan code is wanted, and that belongs
    // to the place of the key: KeyA keeps the scan code of A even when the layout types something
    // else there.
    return {KeyRole::character, {plain, console::biosCharacter(plain, 0).scanCode}, 0, {}};
  }
  // A code found in no table gives role none.
  return {};
}

}  // namespace fieldbox::web
