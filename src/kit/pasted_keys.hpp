// The keys that type a pasted text, for the front ends that take a paste
// (the window's clipboard, the page's paste event).
#ifndef FIELDBOX_SRC_KIT_PASTED_KEYS_HPP
#define FIELDBOX_SRC_KIT_PASTED_KEYS_HPP

#include <optional>
#include <string_view>
#include <vector>

#include "fieldbox/console/pc_keys.hpp"
#include "fieldbox/kit/cp437.hpp"
#include "kit/utf8.hpp"

namespace fieldbox::kit {

// Enter for each line break (CR, LF or CR LF), Tab for a tab, and each
// character the code page has; other control characters and characters
// it lacks are left out.
inline std::vector<Keystroke> pastedKeys(std::string_view text) {
  std::vector<Keystroke> keys;
  char32_t previous = 0;
  for (const char32_t codePoint : codePoints(text)) {
    if (codePoint == '\r' || (codePoint == '\n' && previous != '\r')) {
      keys.push_back(console::biosKey(console::PcKey::enter, 0));
    } else if (codePoint == '\t') {
      keys.push_back(console::biosKey(console::PcKey::tab, 0));
    } else if (codePoint >= 0x20) {
      if (const std::optional<std::uint8_t> character = kit::unicodeToCp437(codePoint)) {
        keys.push_back(console::biosCharacter(*character, 0));
      }
    }
    previous = codePoint;
  }
  return keys;
}

}  // namespace fieldbox::kit

#endif  // FIELDBOX_SRC_KIT_PASTED_KEYS_HPP
