// terminfo's key capabilities to PC keys.
#include "terminfo_keys.hpp"

#include <array>
#include <cstdint>
#include <string>

namespace fieldbox::console {
namespace {

// Without terminfo no entry is read, and the table has no use.
#ifdef FIELDBOX_HAVE_TERMINFO
struct Capability {
  const char* name;
  PcKey key;
  std::uint8_t modifiers;
};

// The plain keys, then xterm's extended names (kLFT5 is Ctrl+Left: the
// suffix is the modifier parameter), then the shifted and Ctrl function
// keys numbered on from F13 and F25.
constexpr std::array<Capability, 60> kCapabilities = {{
    {"kcuu1", PcKey::up, 0},
    {"kcud1", PcKey::down, 0},
    {"kcub1", PcKey::left, 0},
    {"kcuf1", PcKey::right, 0},
    {"khome", PcKey::home, 0},
    {"kend", PcKey::end, 0},
    {"kpp", PcKey::pageUp, 0},
    {"knp", PcKey::pageDown, 0},
    {"kich1", PcKey::insert, 0},
    {"kdch1", PcKey::del, 0},
    {"kcbt", PcKey::tab, kModShift},
    {"kent", PcKey::keypadEnter, 0},
    {"kf1", PcKey::f1, 0},
    {"kf2", PcKey::f2, 0},
    {"kf3", PcKey::f3, 0},
    {"kf4", PcKey::f4, 0},
    {"kf5", PcKey::f5, 0},
    {"kf6", PcKey::f6, 0},
    {"kf7", PcKey::f7, 0},
    {"kf8", PcKey::f8, 0},
    {"kf9", PcKey::f9, 0},
    {"kf10", PcKey::f10, 0},
    {"kf11", PcKey::f11, 0},
    {"kf12", PcKey::f12, 0},
    {"kf13", PcKey::f1, kModShift},
    {"kf14", PcKey::f2, kModShift},
    {"kf15", PcKey::f3, kModShift},
    {"kf16", PcKey::f4, kModShift},
    {"kf17", PcKey::f5, kModShift},
    {"kf18", PcKey::f6, kModShift},
    {"kf19", PcKey::f7, kModShift},
    {"kf20", PcKey::f8, kModShift},
    {"kf21", PcKey::f9, kModShift},
    {"kf22", PcKey::f10, kModShift},
    {"kf25", PcKey::f1, kModCtrl},
    {"kf26", PcKey::f2, kModCtrl},
    {"kf27", PcKey::f3, kModCtrl},
    {"kf28", PcKey::f4, kModCtrl},
    {"kf29", PcKey::f5, kModCtrl},
    {"kf30", PcKey::f6, kModCtrl},
    {"kf31", PcKey::f7, kModCtrl},
    {"kf32", PcKey::f8, kModCtrl},
    {"kf33", PcKey::f9, kModCtrl},
    {"kf34", PcKey::f10, kModCtrl},
    {"kLFT", PcKey::left, kModShift},
    {"kRIT", PcKey::right, kModShift},
    {"kHOM", PcKey::home, kModShift},
    {"kEND", PcKey::end, kModShift},
    {"kLFT5", PcKey::left, kModCtrl},
    {"kRIT5", PcKey::right, kModCtrl},
    {"kUP5", PcKey::up, kModCtrl},
    {"kDN5", PcKey::down, kModCtrl},
    {"kHOM5", PcKey::home, kModCtrl},
    {"kEND5", PcKey::end, kModCtrl},
    {"kPRV5", PcKey::pageUp, kModCtrl},
    {"kNXT5", PcKey::pageDown, kModCtrl},
    {"kIC5", PcKey::insert, kModCtrl},
    {"kDC5", PcKey::del, kModCtrl},
    {"kLFT3", PcKey::left, kModAlt},
    {"kRIT3", PcKey::right, kModAlt},
}};
#endif

constexpr std::array<std::string_view, 20> kKnownFamilies = {
    "xterm", "screen",  "tmux", "rxvt",  "linux",   "kitty",   "foot",   "alacritty", "wezterm", "vte",
    "gnome", "konsole", "st",   "putty", "contour", "ghostty", "mintty", "iterm",     "rio",     "ms-terminal"};

}  // namespace
}  // namespace fieldbox::console

// term.h defines every capability's long name (tab, lines, columns, ...) as
// a macro, so it comes after everything that could use those words.
#ifdef FIELDBOX_HAVE_TERMINFO
#include <curses.h>
#include <term.h>
#endif

namespace fieldbox::console {

bool knownTerminal(std::string_view term) {
  for (std::string_view family : kKnownFamilies) {
    if (term.substr(0, family.size()) == family &&
        (term.size() == family.size() || term[family.size()] == '-' || term[family.size()] == '.')) {
      return true;
    }
  }
  return false;
}

std::vector<KeySequence> terminfoKeys(const char* term, int fd) {
  std::vector<KeySequence> keys;
#ifdef FIELDBOX_HAVE_TERMINFO
  int status = 0;
  if (setupterm(term, fd, &status) != OK) return keys;
  for (const Capability& capability : kCapabilities) {
    const char* value = tigetstr(capability.name);
    // tigetstr gives (char*)-1 for a name that is not a string capability.
    // A key that is ESC alone would take every Esc for itself.
    if (value == nullptr || reinterpret_cast<std::intptr_t>(value) == -1 || value[0] != '\x1b' || value[1] == '\0') {
      continue;
    }
    keys.push_back({std::string(value), capability.key, capability.modifiers});
  }
  del_curterm(cur_term);
#else
  (void)term;
  (void)fd;
#endif
  return keys;
}

}  // namespace fieldbox::console
