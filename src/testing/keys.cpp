// Key names and typed text to BIOS pairs, through the PC key tables.
#include "fieldbox/testing/keys.hpp"

#include <array>
#include <cctype>
#include <unordered_map>

#include "console/pc_keys.hpp"

namespace fieldbox::testing {
namespace {

using console::PcKey;

struct KeyName {
  std::string_view name;
  PcKey key;
};

// A typed name must match a row in full, ignoring case. One-character names never get here,
// because keyNamed treats them as characters first. Row order matters to keyName: if two rows give
// the same pair under the same modifier, the earlier row's name is kept.
constexpr std::array<KeyName, 33> kKeyNames = {{
    {"Esc", PcKey::escape},
    {"Enter", PcKey::enter},
    {"Tab", PcKey::tab},
    {"Backspace", PcKey::backspace},
    {"Space", PcKey::space},
    {"F1", PcKey::f1},
    {"F2", PcKey::f2},
    {"F3", PcKey::f3},
    {"F4", PcKey::f4},
    {"F5", PcKey::f5},
    {"F6", PcKey::f6},
    {"F7", PcKey::f7},
    {"F8", PcKey::f8},
    {"F9", PcKey::f9},
    {"F10", PcKey::f10},
    {"F11", PcKey::f11},
    {"F12", PcKey::f12},
    {"Home", PcKey::home},
    {"End", PcKey::end},
    {"PgUp", PcKey::pageUp},
    {"PgDn", PcKey::pageDown},
    {"Up", PcKey::up},
    {"Down", PcKey::down},
    {"Left", PcKey::left},
    {"Right", PcKey::right},
    {"Ins", PcKey::insert},
    {"Del", PcKey::del},
    {"Keypad5", PcKey::keypadCentre},
    {"Keypad-", PcKey::keypadMinus},
    {"Keypad+", PcKey::keypadPlus},
    {"Keypad*", PcKey::keypadStar},
    {"Keypad/", PcKey::keypadSlash},
    {"KeypadEnter", PcKey::keypadEnter},
}};

struct Prefix {
  std::string_view text;
  std::uint8_t modifier;
};

constexpr std::array<Prefix, 3> kPrefixes = {{
    {"Shift+", console::kModShift},
    {"Ctrl+", console::kModCtrl},
    {"Alt+", console::kModAlt},
}};

// The casts to unsigned char matter: std::tolower is undefined for a negative char.
bool sameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// Takes the modifier prefixes off name; false if one comes twice.
bool takePrefixes(std::string_view& name, std::uint8_t& modifiers) {
  // Passes repeat until one takes nothing, so prefixes may come in any order. "Alt+Ctrl+F1" loses
  // "Alt+" in the first pass and "Ctrl+" in the second, and the third ends the loop.
  for (bool found = true; found && name.size() > 1;) {
    found = false;
    for (const Prefix& prefix : kPrefixes) {
      // substr stops at the end of name, so a name shorter than the prefix fails on length.
      if (!sameLetters(name.substr(0, prefix.text.size()), prefix.text)) continue;
      if ((modifiers & prefix.modifier) != 0) return false;
      modifiers = static_cast<std::uint8_t>(modifiers | prefix.modifier);
      name.remove_prefix(prefix.text.size());
      found = true;
    }
  }
  return true;
}

// A pair with both bytes zero stands for a key that gives nothing, and becomes no value.
std::optional<Keystroke> given(Keystroke key) {
  if (key.character == 0 && key.scanCode == 0) return std::nullopt;
  return key;
}

}  // namespace

std::optional<Keystroke> keyNamed(std::string_view name) {
  std::uint8_t modifiers = 0;
  if (!takePrefixes(name, modifiers) || name.empty()) return std::nullopt;
  if (name.size() == 1) {
    // A single character already carries its own case: "A" is asked for as "A", and "Shift+a" is
    // refused.
    if ((modifiers & console::kModShift) != 0) return std::nullopt;
    return given(console::biosCharacter(static_cast<std::uint8_t>(name[0]), modifiers));
  }
  for (const KeyName& row : kKeyNames) {
    if (sameLetters(name, row.name)) return given(console::biosKey(row.key, modifiers));
  }
  return std::nullopt;
}

std::optional<std::string> keyName(Keystroke key) {
  // Built once: every name with no modifier or one, the plainer first, so
  // that a pair more than one name gives is called by the plainest.
  static const std::unordered_map<std::uint16_t, std::string> names = [] {
    std::unordered_map<std::uint16_t, std::string> table;
    // Each pair comes from keyNamed itself, so the two directions agree. Names it refuses, such as
    // "Shift+a", are skipped, and emplace leaves an earlier name in place.
    const auto add = [&table](const std::string& name) {
      const std::optional<Keystroke> named = keyNamed(name);
      if (named) table.emplace(static_cast<std::uint16_t>(named->scanCode << 8 | named->character), name);
    };
    const std::array<std::string_view, 4> modifiers = {"", "Shift+", "Ctrl+", "Alt+"};
    for (const std::string_view modifier : modifiers) {
      for (const KeyName& row : kKeyNames) add(std::string(modifier) + std::string(row.name));
      // Space has its name; a name is never a blank.
      for (char c = '!'; c <= '~'; ++c) add(std::string(modifier) + c);
    }
    return table;
  }();
  // The key must be packed as in the table, scan code high and character low: 1Eh and 61h make
  // 1E61h.
  const auto found = names.find(static_cast<std::uint16_t>(key.scanCode << 8 | key.character));
  if (found == names.end()) return std::nullopt;
  return found->second;
}

// One keystroke for each byte, with no modifiers. Zero pairs are not filtered out here as keyNamed
// does, so the result is as long as the text.
std::vector<Keystroke> keysTyping(std::string_view text) {
  std::vector<Keystroke> keys;
  keys.reserve(text.size());
  for (const char c : text) keys.push_back(console::biosCharacter(static_cast<std::uint8_t>(c), 0));
  return keys;
}

}  // namespace fieldbox::testing
