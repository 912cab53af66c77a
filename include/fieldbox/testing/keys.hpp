/// \file
/// Keys for scripts, by name and by text, as the BIOS stores them.
#ifndef FIELDBOX_TESTING_KEYS_HPP
#define FIELDBOX_TESTING_KEYS_HPP

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fieldbox/export.h"
#include "fieldbox/platform.hpp"

FIELDBOX_API_BEGIN
namespace fieldbox::testing {

/// \addtogroup testkit
/// @{

/// The key named as on the PC keyboard, as the BIOS stores it.
/// \param name  "Esc", "Enter", "Tab", "Backspace", "Space", "F1" to "F12",
///   "Home", "End", "PgUp", "PgDn", "Up", "Down", "Left", "Right", "Ins",
///   "Del", "Keypad5", "Keypad-", "Keypad+", "Keypad*", "Keypad/",
///   "KeypadEnter", or one character ("a", "7", "["), after any of
///   "Shift+", "Ctrl+" and "Alt+": "Ctrl+Left", "Alt+X", "Shift+Tab". Names
///   of keys are read whatever their case; a character is itself, so Shift
///   goes with names only ("A" is Shift with "a").
/// \return the key's character and scan code; nothing for a name it does
///   not know, or a key the BIOS gives nothing for with those modifiers.
std::optional<Keystroke> keyNamed(std::string_view name);

/// A name that keyNamed() gives this very key for.
/// \param key  a character and scan code pair.
/// \return a character for a typed character ("a", "A", "#"), a key's name
///   with at most one modifier ("Enter", "Space", "Ctrl+Left", "Alt+X",
///   "Shift+Tab"); nothing for a pair no name gives (a character typed on
///   the keypad with Alt, say).
std::optional<std::string> keyName(Keystroke key);

/// The keys that type text.
/// \param text  the characters, in code page 437.
/// \return each character on its key of the US layout; a character of no
///   key with scan code 0, as Alt and the keypad give it.
std::vector<Keystroke> keysTyping(std::string_view text);

/// @}

}  // namespace fieldbox::testing
FIELDBOX_API_END

#endif  // FIELDBOX_TESTING_KEYS_HPP
