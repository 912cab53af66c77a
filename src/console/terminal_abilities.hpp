// What the terminal the program runs in can do, taken from its terminfo
// entry and the environment rather than assumed: its colours, its line
// drawing, its alternate screen, mouse and cursor modes, the queries it
// answers and the key modes it knows. Everything here is data worked out
// once at start; the front end sends a mode or a query only where this
// says the terminal has it.
#ifndef FIELDBOX_SRC_CONSOLE_TERMINAL_ABILITIES_HPP
#define FIELDBOX_SRC_CONSOLE_TERMINAL_ABILITIES_HPP

#include <string>

#include "console/screen_writer.hpp"

namespace fieldbox::console {

// What the environment says: the terminal's type, COLORTERM, and the
// locale that sets the character set (the first of LC_ALL, LC_CTYPE and
// LANG that is set).
struct TerminalEnvironment {
  std::string term;
  std::string colourTerm;
  std::string locale;
  static TerminalEnvironment ofProcess();
};

// The capabilities of a terminfo entry that the front end uses, with
// their padding taken out.
struct TerminfoEntry {
  bool found = false;
  bool hardcopy = false;  // hc or gn: a printing or a generic terminal
  bool backColourErase = false;
  bool directColour = false;  // the Tc or RGB extensions
  int colours = -1;
  std::string cursorAddress;  // cup
  std::string columnAddress;  // hpa
  std::string eraseCharacters;
  std::string scrollRegion;  // csr
  std::string scrollForward;
  std::string scrollReverse;
  std::string insertLines;
  std::string deleteLines;
  std::string enterScreen;  // smcup
  std::string exitScreen;
  std::string hideCursor;  // civis
  std::string normalCursor;
  std::string cursorStyle;  // Ss, DECSCUSR
  std::string enterAlternateSet;
  std::string exitAlternateSet;
  std::string enableAlternateSet;   // enacs
  std::string alternateCharacters;  // acsc
  std::string mouseKey;             // kmous
  std::string keypadOn;             // smkx
  std::string keypadOff;
  std::string positionRequest;    // u7
  std::string attributesRequest;  // u9
  std::string bracketedPasteOn;   // BE, an extended capability
};

// The entry of term from the terminfo database; found is false where it
// has none, or the library was built without terminfo.
TerminfoEntry readTerminfo(const std::string& term);
// terminfo's string with its padding ($<5>, $<2*/>) removed.
std::string withoutPadding(const std::string& capability);

// The mouse reporting the terminal knows.
enum class MouseModes : std::uint8_t {
  none,
  buttons,  // presses and releases in the X10 form (the Linux console)
  all,      // buttons, drags and motion, in the SGR form where it has it
};

struct TerminalAbilities {
  // Why the screen cannot be shown on this terminal; empty if it can.
  std::string refusal;
  TerminalTraits traits;
  // Input bytes above 7Fh are UTF-8 rather than single characters.
  bool utf8 = true;
  std::string enterScreen;
  std::string exitScreen;
  std::string enableAlternateSet;
  std::string keypadOn;
  std::string keypadOff;
  std::string normalCursor;
  MouseModes mouse = MouseModes::none;
  // The queries the terminal answers, and which of the front end's
  // questions are worth asking it.
  std::string attributesRequest;
  std::string positionRequest;
  bool askKeyboardProtocol = false;  // the kitty keyboard protocol
  bool askSynchronizedOutput = false;
  // xterm's modifyOtherKeys, which xterm and tmux know.
  bool otherKeys = false;
  // xterm's meta-sends-escape, so that Alt+letter comes as ESC letter.
  bool metaSendsEscape = false;
  // The Linux console, by its terminfo name.
  bool linuxConsole = false;
  // Bracketed paste (mode 2004): a paste comes marked as text, so that its
  // escape characters and line ends are typed, not taken for keys.
  bool bracketedPaste = false;
};

// The abilities of the terminal entry describes in environment. An entry
// that was not found stands for a built-in xterm-like one when the name is
// of a family the front end knows, and is refused otherwise.
TerminalAbilities abilitiesOf(const TerminfoEntry& entry, const TerminalEnvironment& environment);

// True when a locale name says its character set is UTF-8.
bool utf8Locale(const std::string& locale);

}  // namespace fieldbox::console

#endif  // FIELDBOX_SRC_CONSOLE_TERMINAL_ABILITIES_HPP
