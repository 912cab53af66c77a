// A terminfo entry's capabilities, read once at start.
#include <cstdint>
#include <string>

#include "console/terminal_abilities.hpp"

namespace fieldbox::console {

std::string withoutPadding(const std::string& capability) {
  std::string plain;
  plain.reserve(capability.size());
  for (std::size_t i = 0; i < capability.size(); ++i) {
    if (capability[i] == '$' && i + 1 < capability.size() && capability[i + 1] == '<') {
      const std::size_t close = capability.find('>', i + 2);
      if (close != std::string::npos) {
        i = close;
        continue;
      }
    }
    plain.push_back(capability[i]);
  }
  return plain;
}

}  // namespace fieldbox::console

// term.h defines every capability's long name (tab, lines, columns, ...) as
// a macro, so it comes after everything that could use those words.
#ifdef FIELDBOX_HAVE_TERMINFO
#include <curses.h>
#include <term.h>
#endif

namespace fieldbox::console {

#ifdef FIELDBOX_HAVE_TERMINFO
namespace {

// tigetstr gives null for an absent string and (char*)-1 for a name that is
// no string capability.
std::string stringCapability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || reinterpret_cast<std::intptr_t>(value) == -1) return {};
  return withoutPadding(value);
}

// tigetflag gives -1 for a name that is no flag, 0 for an absent one.
bool flagCapability(const char* name) { return tigetflag(name) > 0; }

}  // namespace
#endif

TerminfoEntry readTerminfo(const std::string& term) {
  TerminfoEntry entry;
#ifdef FIELDBOX_HAVE_TERMINFO
  int status = 0;
  // No file descriptor: the size comes from the terminal itself, not from
  // what setupterm would read of it.
  if (term.empty() || setupterm(term.c_str(), -1, &status) != OK) return entry;
  entry.found = true;
  entry.hardcopy = flagCapability("hc") || flagCapability("gn");
  entry.backColourErase = flagCapability("bce");
  entry.directColour = flagCapability("Tc") || flagCapability("RGB");
  entry.colours = tigetnum("colors");
  entry.cursorAddress = stringCapability("cup");
  entry.columnAddress = stringCapability("hpa");
  entry.eraseCharacters = stringCapability("ech");
  entry.scrollRegion = stringCapability("csr");
  entry.scrollForward = stringCapability("indn");
  entry.scrollReverse = stringCapability("rin");
  entry.insertLines = stringCapability("il");
  entry.deleteLines = stringCapability("dl");
  entry.enterScreen = stringCapability("smcup");
  entry.exitScreen = stringCapability("rmcup");
  entry.hideCursor = stringCapability("civis");
  entry.normalCursor = stringCapability("cnorm");
  entry.cursorStyle = stringCapability("Ss");
  entry.enterAlternateSet = stringCapability("smacs");
  entry.exitAlternateSet = stringCapability("rmacs");
  entry.enableAlternateSet = stringCapability("enacs");
  entry.alternateCharacters = stringCapability("acsc");
  entry.mouseKey = stringCapability("kmous");
  entry.keypadOn = stringCapability("smkx");
  entry.keypadOff = stringCapability("rmkx");
  entry.positionRequest = stringCapability("u7");
  entry.attributesRequest = stringCapability("u9");
  entry.bracketedPasteOn = stringCapability("BE");
  del_curterm(cur_term);
#else
  (void)term;
#endif
  return entry;
}

}  // namespace fieldbox::console
