// The BIOS character and scan code of every key of the PC keyboard, plain
// and with Shift, Ctrl and Alt, as keyboard function 00h returns them: the
// grey cursor keys give character 0, as their keypad twins do.
#include <array>

#include "console/pc_keys.hpp"

namespace fieldbox::console {
namespace {

struct KeyCodes {
  PcKey key;
  Keystroke plain, shift, ctrl, alt;
};

constexpr Keystroke k(std::uint8_t character, std::uint8_t scan) { return {character, scan}; }
constexpr Keystroke x(std::uint8_t scan) { return {0, scan}; }

constexpr std::array<KeyCodes, 34> kKeys = {{
    {PcKey::escape, k(0x1B, 0x01), k(0x1B, 0x01), k(0x1B, 0x01), x(0x01)},
    {PcKey::enter, k(0x0D, 0x1C), k(0x0D, 0x1C), k(0x0A, 0x1C), x(0x1C)},
    {PcKey::tab, k(0x09, 0x0F), x(0x0F), x(0x94), x(0xA5)},
    {PcKey::backspace, k(0x08, 0x0E), k(0x08, 0x0E), k(0x7F, 0x0E), x(0x0E)},
    {PcKey::space, k(0x20, 0x39), k(0x20, 0x39), k(0x20, 0x39), k(0x20, 0x39)},
    {PcKey::f1, x(0x3B), x(0x54), x(0x5E), x(0x68)},
    {PcKey::f2, x(0x3C), x(0x55), x(0x5F), x(0x69)},
    {PcKey::f3, x(0x3D), x(0x56), x(0x60), x(0x6A)},
    {PcKey::f4, x(0x3E), x(0x57), x(0x61), x(0x6B)},
    {PcKey::f5, x(0x3F), x(0x58), x(0x62), x(0x6C)},
    {PcKey::f6, x(0x40), x(0x59), x(0x63), x(0x6D)},
    {PcKey::f7, x(0x41), x(0x5A), x(0x64), x(0x6E)},
    {PcKey::f8, x(0x42), x(0x5B), x(0x65), x(0x6F)},
    {PcKey::f9, x(0x43), x(0x5C), x(0x66), x(0x70)},
    {PcKey::f10, x(0x44), x(0x5D), x(0x67), x(0x71)},
    {PcKey::f11, x(0x85), x(0x87), x(0x89), x(0x8B)},
    {PcKey::f12, x(0x86), x(0x88), x(0x8A), x(0x8C)},
    {PcKey::home, x(0x47), x(0x47), x(0x77), x(0x97)},
    {PcKey::up, x(0x48), x(0x48), x(0x8D), x(0x98)},
    {PcKey::pageUp, x(0x49), x(0x49), x(0x84), x(0x99)},
    {PcKey::left, x(0x4B), x(0x4B), x(0x73), x(0x9B)},
    {PcKey::right, x(0x4D), x(0x4D), x(0x74), x(0x9D)},
    {PcKey::end, x(0x4F), x(0x4F), x(0x75), x(0x9F)},
    {PcKey::down, x(0x50), x(0x50), x(0x91), x(0xA0)},
    {PcKey::pageDown, x(0x51), x(0x51), x(0x76), x(0xA1)},
    {PcKey::insert, x(0x52), x(0x52), x(0x92), x(0xA2)},
    {PcKey::del, x(0x53), x(0x53), x(0x93), x(0xA3)},
    {PcKey::keypadCentre, x(0x4C), x(0x4C), x(0x8F), x(0)},
    {PcKey::keypadMinus, k('-', 0x4A), k('-', 0x4A), x(0x8E), x(0x4A)},
    {PcKey::keypadPlus, k('+', 0x4E), k('+', 0x4E), x(0x90), x(0x4E)},
    {PcKey::keypadStar, k('*', 0x37), k('*', 0x37), x(0x96), x(0x37)},
    {PcKey::keypadSlash, k('/', 0x35), k('/', 0x35), x(0x95), x(0xA4)},
    {PcKey::keypadEnter, k(0x0D, 0x1C), k(0x0D, 0x1C), k(0x0A, 0x1C), x(0xA6)},
    {PcKey::none, x(0), x(0), x(0), x(0)},
}};

// The US layout: for each printable ASCII character, the scan code of its
// key. Letters and the shifted characters share their key's code.
struct CharacterKey {
  char unshifted;
  char shifted;
  std::uint8_t scan;
};

constexpr std::array<CharacterKey, 47> kCharacterKeys = {{
    {'1', '!', 0x02},  {'2', '@', 0x03}, {'3', '#', 0x04}, {'4', '$', 0x05}, {'5', '%', 0x06},  {'6', '^', 0x07},
    {'7', '&', 0x08},  {'8', '*', 0x09}, {'9', '(', 0x0A}, {'0', ')', 0x0B}, {'-', '_', 0x0C},  {'=', '+', 0x0D},
    {'q', 'Q', 0x10},  {'w', 'W', 0x11}, {'e', 'E', 0x12}, {'r', 'R', 0x13}, {'t', 'T', 0x14},  {'y', 'Y', 0x15},
    {'u', 'U', 0x16},  {'i', 'I', 0x17}, {'o', 'O', 0x18}, {'p', 'P', 0x19}, {'[', '{', 0x1A},  {']', '}', 0x1B},
    {'a', 'A', 0x1E},  {'s', 'S', 0x1F}, {'d', 'D', 0x20}, {'f', 'F', 0x21}, {'g', 'G', 0x22},  {'h', 'H', 0x23},
    {'j', 'J', 0x24},  {'k', 'K', 0x25}, {'l', 'L', 0x26}, {';', ':', 0x27}, {'\'', '"', 0x28}, {'`', '~', 0x29},
    {'\\', '|', 0x2B}, {'z', 'Z', 0x2C}, {'x', 'X', 0x2D}, {'c', 'C', 0x2E}, {'v', 'V', 0x2F},  {'b', 'B', 0x30},
    {'n', 'N', 0x31},  {'m', 'M', 0x32}, {',', '<', 0x33}, {'.', '>', 0x34}, {'/', '?', 0x35},
}};

const CharacterKey* characterKey(std::uint8_t character) {
  for (const auto& key : kCharacterKeys) {
    if (static_cast<std::uint8_t>(key.unshifted) == character || static_cast<std::uint8_t>(key.shifted) == character) {
      return &key;
    }
  }
  return nullptr;
}

// Ctrl with a character key: the letters give 01h-1Ah, and a few
// punctuation keys give the remaining control codes.
Keystroke ctrlCharacter(const CharacterKey& key) {
  const auto base = static_cast<std::uint8_t>(key.unshifted);
  if (base >= 'a' && base <= 'z') return {static_cast<std::uint8_t>(base - 'a' + 1), key.scan};
  switch (base) {
    case '[': return {0x1B, key.scan};
    case ']': return {0x1D, key.scan};
    case '\\': return {0x1C, key.scan};
    case '2': return {0x00, key.scan};
    case '6': return {0x1E, key.scan};
    case '-': return {0x1F, key.scan};
    default: return {};
  }
}

}  // namespace

Keystroke biosKey(PcKey key, std::uint8_t modifiers) {
  for (const auto& row : kKeys) {
    if (row.key != key) continue;
    if ((modifiers & kModAlt) != 0) return row.alt;
    if ((modifiers & kModCtrl) != 0) return row.ctrl;
    if ((modifiers & kModShift) != 0) return row.shift;
    return row.plain;
  }
  return {};
}

Keystroke biosCharacter(std::uint8_t character, std::uint8_t modifiers) {
  if (character == ' ') return biosKey(PcKey::space, modifiers);
  const CharacterKey* key = characterKey(character);
  if (key == nullptr) {
    // A character of no key (typed as Alt and keypad digits on the PC).
    if ((modifiers & (kModAlt | kModCtrl)) != 0) return {};
    return {character, 0};
  }
  if ((modifiers & kModAlt) != 0) {
    // The top row's Alt codes are their own run, 78h to 83h.
    if (key->scan >= 0x02 && key->scan <= 0x0D) return {0, static_cast<std::uint8_t>(key->scan + 0x76)};
    return {0, key->scan};
  }
  if ((modifiers & kModCtrl) != 0) return ctrlCharacter(*key);
  return {character, key->scan};
}

}  // namespace fieldbox::console
