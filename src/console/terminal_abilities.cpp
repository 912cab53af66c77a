// The terminal's abilities from its terminfo entry and the environment.
#include "terminal_abilities.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>

#include "terminfo_keys.hpp"

namespace fieldbox::console {
namespace {

// The writer sends the ANSI forms of these; a terminal whose entry has
// another form (or none) goes without them.
constexpr std::string_view kAnsiCursorAddress = "\x1b[%i%p1%d;%p2%dH";
constexpr std::string_view kAnsiColumnAddress = "\x1b[%i%p1%dG";
constexpr std::string_view kAnsiEraseCharacters = "\x1b[%p1%dX";
constexpr std::string_view kAnsiScrollRegion = "\x1b[%i%p1%d;%p2%dr";
constexpr std::string_view kAnsiScrollForward = "\x1b[%p1%dS";
constexpr std::string_view kAnsiScrollReverse = "\x1b[%p1%dT";
constexpr std::string_view kAnsiInsertLines = "\x1b[%p1%dL";
constexpr std::string_view kAnsiDeleteLines = "\x1b[%p1%dM";
constexpr std::string_view kHideCursor = "\x1b[?25l";

// Terminals that may speak the kitty keyboard protocol and answer for
// synchronized output; many of them call themselves xterm.
constexpr std::array<std::string_view, 9> kModernFamilies = {"xterm",   "kitty",   "foot", "wezterm", "alacritty",
                                                             "ghostty", "contour", "rio",  "iterm"};
// Bracketed paste, as terminfo's BE and every terminal that has it sends it.
constexpr std::string_view kBracketedPasteOn = "\x1b[?2004h";
// Terminals that take DECSCUSR without saying so in their entry.
constexpr std::array<std::string_view, 7> kCursorStyleFamilies = {"kitty",   "foot",    "wezterm", "alacritty",
                                                                  "ghostty", "contour", "rio"};

// The family of a terminal type: its name up to the first - or . (xterm
// of xterm-256color, screen of screen.xterm-256color), except for the
// terminals that name themselves as an xterm of their own.
std::string family(const std::string& term) {
  for (std::string_view own : {"xterm-kitty", "xterm-ghostty"}) {
    if (term.starts_with(own)) return std::string(own.substr(6));
  }
  const std::size_t end = term.find_first_of("-.");
  return term.substr(0, end);
}

template <std::size_t N>
bool among(const std::string& name, const std::array<std::string_view, N>& names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// What a terminal of a known family is taken to have when this system has
// no entry for it: the abilities every such terminal shares with xterm.
TerminfoEntry builtInEntry() {
  TerminfoEntry entry;
  entry.found = true;
  entry.backColourErase = true;
  entry.colours = 256;
  entry.cursorAddress = kAnsiCursorAddress;
  entry.columnAddress = kAnsiColumnAddress;
  entry.eraseCharacters = kAnsiEraseCharacters;
  entry.scrollRegion = kAnsiScrollRegion;
  entry.scrollForward = kAnsiScrollForward;
  entry.scrollReverse = kAnsiScrollReverse;
  entry.insertLines = kAnsiInsertLines;
  entry.deleteLines = kAnsiDeleteLines;
  entry.enterScreen = "\x1b[?1049h";
  entry.exitScreen = "\x1b[?1049l";
  entry.hideCursor = kHideCursor;
  entry.normalCursor = "\x1b[?25h";
  entry.cursorStyle = "\x1b[%p1%d q";
  entry.enterAlternateSet = "\x1b(0";
  entry.exitAlternateSet = "\x1b(B";
  entry.alternateCharacters = "``aaffggjjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
  entry.mouseKey = "\x1b[<";
  entry.positionRequest = "\x1b[6n";
  entry.attributesRequest = "\x1b[c";
  return entry;
}

bool directColour(const TerminfoEntry& entry, const TerminalEnvironment& environment, const std::string& name) {
  if (entry.directColour) return true;
  // COLORTERM passes through programs that do not change it: a terminal
  // of 256 colours is taken at its word, except GNU screen, which keeps
  // 256 colours however the terminal outside it draws.
  const bool said = environment.colourTerm == "truecolor" || environment.colourTerm == "24bit";
  return said && entry.colours >= 256 && name != "screen";
}

ColourDepth colourDepth(const TerminfoEntry& entry, const TerminalEnvironment& environment, const std::string& name) {
  if (directColour(entry, environment, name)) return ColourDepth::direct;
  if (entry.colours >= 16) return ColourDepth::sixteen;
  if (entry.colours >= 8) return ColourDepth::eight;
  return ColourDepth::none;
}

// acsc pairs each line-drawing letter with the character that draws it on
// this terminal.
void readAlternateCharacters(const std::string& acsc, TerminalTraits& traits) {
  for (std::size_t i = 0; i + 1 < acsc.size(); i += 2) {
    const auto letter = static_cast<unsigned char>(acsc[i]);
    if (letter < traits.alternateCharacters.size()) traits.alternateCharacters[letter] = acsc[i + 1];
  }
}

std::string refusalOf(const TerminfoEntry& entry, const std::string& term) {
  if (term.empty()) {
    return "fieldbox: TERM is not set, so the kind of terminal is unknown, and the screen needs to know it. "
           "Set TERM to the terminal's type (such as xterm-256color).";
  }
  if (!entry.found) {
    return "fieldbox: the terminal type TERM=" + term +
           " has no terminfo entry on this system, so what it can do is unknown. "
           "Set TERM to a type that has one (such as xterm-256color), or install its entry.";
  }
  if (entry.hardcopy || entry.cursorAddress.empty()) {
    return "fieldbox: the terminal TERM=" + term +
           " cannot place the cursor, and the screen needs that. "
           "Run the program in a full-screen terminal such as xterm.";
  }
  if (entry.cursorAddress != kAnsiCursorAddress) {
    return "fieldbox: the terminal TERM=" + term +
           " places the cursor in a way other than the ANSI one, which the screen uses. "
           "Run the program in an ANSI terminal such as xterm.";
  }
  return {};
}

}  // namespace

TerminalEnvironment TerminalEnvironment::ofProcess() {
  const auto variable = [](const char* name) {
    const char* value = std::getenv(name);
    return std::string(value != nullptr ? value : "");
  };
  TerminalEnvironment environment;
  environment.term = variable("TERM");
  environment.colourTerm = variable("COLORTERM");
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    environment.locale = variable(name);
    if (!environment.locale.empty()) break;
  }
  return environment;
}

bool utf8Locale(const std::string& locale) {
  std::string lower = locale;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
}

TerminalAbilities abilitiesOf(const TerminfoEntry& found, const TerminalEnvironment& environment) {
  TerminalAbilities abilities;
  const std::string& term = environment.term;
  const TerminfoEntry entry = !found.found && !term.empty() && knownTerminal(term) ? builtInEntry() : found;
  abilities.refusal = refusalOf(entry, term);
  if (!abilities.refusal.empty()) return abilities;

  const std::string name = family(term);
  TerminalTraits& traits = abilities.traits;
  traits.colours = colourDepth(entry, environment, name);
  abilities.utf8 = utf8Locale(environment.locale);
  if (abilities.utf8) {
    traits.lineDrawing = LineDrawing::unicode;
  } else if (!entry.enterAlternateSet.empty() && !entry.exitAlternateSet.empty() &&
             !entry.alternateCharacters.empty()) {
    traits.lineDrawing = LineDrawing::alternateSet;
    traits.alternateOn = entry.enterAlternateSet;
    traits.alternateOff = entry.exitAlternateSet;
    readAlternateCharacters(entry.alternateCharacters, traits);
    abilities.enableAlternateSet = entry.enableAlternateSet;
  } else {
    traits.lineDrawing = LineDrawing::ascii;
  }
  abilities.linuxConsole = name == "linux";
  traits.linuxConsole = abilities.linuxConsole;
  traits.cursorShapes = !abilities.linuxConsole &&
                        (entry.cursorStyle.find(" q") != std::string::npos || among(name, kCursorStyleFamilies));
  traits.cursorVisibility = entry.hideCursor.find(kHideCursor) != std::string::npos;
  traits.columnAddress = entry.columnAddress == kAnsiColumnAddress;
  traits.eraseCharacters = entry.eraseCharacters == kAnsiEraseCharacters;
  traits.backColourErase = entry.backColourErase;
  traits.scrollRegion = entry.scrollRegion == kAnsiScrollRegion;
  traits.scrollCommands = entry.scrollForward == kAnsiScrollForward && entry.scrollReverse == kAnsiScrollReverse;
  traits.insertDeleteLines = entry.insertLines == kAnsiInsertLines && entry.deleteLines == kAnsiDeleteLines;

  abilities.enterScreen = entry.enterScreen;
  abilities.exitScreen = entry.exitScreen;
  abilities.keypadOn = entry.keypadOn;
  abilities.keypadOff = entry.keypadOff;
  abilities.normalCursor = entry.normalCursor;
  if (!entry.mouseKey.empty()) abilities.mouse = abilities.linuxConsole ? MouseModes::buttons : MouseModes::all;
  abilities.attributesRequest = entry.attributesRequest;
  abilities.positionRequest = entry.positionRequest;
  const bool modern = among(name, kModernFamilies);
  abilities.askKeyboardProtocol = modern && !abilities.attributesRequest.empty();
  abilities.askSynchronizedOutput = modern && !abilities.attributesRequest.empty();
  abilities.otherKeys = name == "xterm" || name == "tmux";
  abilities.metaSendsEscape = name == "xterm";
  abilities.bracketedPaste = entry.bracketedPasteOn == kBracketedPasteOn || modern || name == "tmux";
  return abilities;
}

}  // namespace fieldbox::console
