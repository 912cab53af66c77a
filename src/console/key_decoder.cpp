// Terminal bytes to PC keys, mouse reports and query answers.
#include "console/key_decoder.hpp"

#include <array>
#include <ostream>

#include "fieldbox/kit/cp437.hpp"

namespace fieldbox::console {
namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr std::uint8_t kEsc = 0x1B;
// A sequence longer than this is no key of any terminal: it is dropped.
constexpr std::size_t kLongestSequence = 64;
constexpr unsigned kParameterLimit = 1000000;

// Kitty's key numbers for keys that have no character.
constexpr unsigned kKittyCapsLock = 57358;
constexpr unsigned kKittyScrollLock = 57359;
constexpr unsigned kKittyNumLock = 57360;
constexpr unsigned kKittyKeypadFirst = 57399;  // KP_0
constexpr unsigned kKittyKeypadLast = 57427;   // KP_BEGIN
constexpr unsigned kKittyLeftShift = 57441;
constexpr unsigned kKittyRightMeta = 57452;
constexpr unsigned kKittyCapsBit = 64;
constexpr unsigned kKittyNumBit = 128;
constexpr unsigned kKittyRelease = 3;  // the event type of a key going up

// The button byte of an SGR mouse report: the button in the low two bits
// (3 none), then the modifiers, motion and the wheel.
constexpr unsigned kMouseButtonBits = 0x03;
constexpr unsigned kMouseShift = 0x04;
constexpr unsigned kMouseAlt = 0x08;
constexpr unsigned kMouseCtrl = 0x10;
constexpr unsigned kMouseMotion = 0x20;
constexpr unsigned kMouseWheel = 0x40;

Decoded ignored(std::size_t consumed) { return {consumed, {}}; }

Decoded keyEvent(std::size_t consumed, Keystroke key, std::uint8_t modifiers, bool known) {
  if (key.character == 0 && key.scanCode == 0) return ignored(consumed);
  Decoded d{consumed, {}};
  d.event.kind = InputKind::key;
  d.event.key = key;
  d.event.modifiers = modifiers;
  d.event.modifiersKnown = known;
  return d;
}

// The modifier parameter of xterm and kitty: 1 plus the bits.
unsigned modifierBits(unsigned parameter) { return parameter == 0 ? 0 : parameter - 1; }

void addLocks(Decoded& d, unsigned bits, const DecoderOptions& options) {
  if (!options.kittyLocks || d.event.kind == InputKind::ignored) return;
  d.event.locksKnown = true;
  d.event.capsLock = (bits & kKittyCapsBit) != 0;
  d.event.numLock = (bits & kKittyNumBit) != 0;
}

Decoded namedKey(std::size_t consumed, PcKey key, unsigned bits, const DecoderOptions& options) {
  const auto modifiers = static_cast<std::uint8_t>(bits & kModAll);
  Decoded d = keyEvent(consumed, biosKey(key, modifiers), modifiers, true);
  d.event.pcKey = key;
  addLocks(d, bits, options);
  return d;
}

// The keypad's digits and point with Num Lock: the character with the
// keypad key's own scan code.
Keystroke keypadDigit(std::uint8_t character) {
  static constexpr std::array<std::uint8_t, 10> kScans = {kScanInsert, kScanEnd,          kScanDown,  kScanPageDown,
                                                          kScanLeft,   kScanKeypadCentre, kScanRight, kScanHome,
                                                          kScanUp,     kScanPageUp};
  if (character == '.') return {'.', kScanDelete};
  return {character, kScans[static_cast<std::size_t>(character - '0')]};
}

// --- single characters -----------------------------------------------------

// The UTF-8 length announced by a lead byte, 0 for a byte that leads nothing.
std::size_t utf8Length(std::uint8_t lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}

// One character (a control byte, ASCII or UTF-8) with extra modifiers.
Decoded decodeCharacter(Bytes b, std::uint8_t modifiers, const DecoderOptions& options) {
  const std::uint8_t c = b[0];
  // Terminals send DEL for Backspace and BS for Ctrl+Backspace: the
  // reverse of the PC, where Backspace is 08h and Ctrl+Backspace 7Fh.
  if (c == 0x7F) return keyEvent(1, biosKey(PcKey::backspace, modifiers), modifiers, true);
  if (c == 0x08) return keyEvent(1, biosKey(PcKey::backspace, modifiers | kModCtrl), modifiers | kModCtrl, true);
  if (c == 0x09) return keyEvent(1, biosKey(PcKey::tab, modifiers), modifiers, true);
  if (c == 0x0D) return keyEvent(1, biosKey(PcKey::enter, modifiers), modifiers, true);
  if (c == kEsc) return keyEvent(1, biosKey(PcKey::escape, modifiers), modifiers, true);
  if (c < 0x20) {
    static constexpr std::array<char, 5> kHigh = {'2', '\\', ']', '6', '-'};  // 00h, 1Ch-1Fh
    const char base = c == 0      ? '2'
                      : c >= 0x1C ? kHigh[static_cast<std::size_t>(c - 0x1B)]
                                  : static_cast<char>('a' + c - 1);
    const auto mods = static_cast<std::uint8_t>(modifiers | kModCtrl);
    return keyEvent(1, biosCharacter(static_cast<std::uint8_t>(base), mods), mods, true);
  }
  if (c < 0x80) return keyEvent(1, biosCharacter(c, modifiers), modifiers, modifiers != 0);
  if (!options.utf8) {
    const auto single = kit::unicodeToCp437(c);
    if (!single) return ignored(1);
    return keyEvent(1, biosCharacter(*single, modifiers), modifiers, modifiers != 0);
  }

  const std::size_t length = utf8Length(c);
  if (length < 2) return ignored(1);
  // A byte that continues nothing ends the character there, even before
  // the rest of it has come: what follows is a key of its own.
  char32_t codePoint = c & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if (i == b.size()) return options.final ? ignored(i) : Decoded{};
    if ((b[i] & 0xC0) != 0x80) return ignored(i);
    codePoint = (codePoint << 6) | (b[i] & 0x3F);
  }
  const auto character = kit::unicodeToCp437(codePoint);
  if (!character) return ignored(length);
  return keyEvent(length, biosCharacter(*character, modifiers), modifiers, modifiers != 0);
}

// --- CSI -------------------------------------------------------------------

struct Csi {
  std::uint8_t prefix = 0;  // < = > ?
  std::array<std::array<unsigned, 3>, 8> params{};
  std::array<std::size_t, 8> subCount{};
  std::size_t count = 0;
  std::uint8_t intermediate = 0;
  std::uint8_t final = 0;
  std::size_t length = 0;  // bytes from the ESC on
  bool complete = false;
  bool valid = true;

  unsigned param(std::size_t i, unsigned fallback = 0) const { return i < count ? params[i][0] : fallback; }
  unsigned sub(std::size_t i, std::size_t s, unsigned fallback) const {
    return i < count && s < subCount[i] ? params[i][s] : fallback;
  }
};

Csi parseCsi(Bytes b) {
  Csi csi;
  std::size_t i = 2;
  if (i < b.size() && b[i] >= '<' && b[i] <= '?') csi.prefix = b[i++];
  std::size_t sub = 0;
  bool any = false;
  for (; i < b.size() && i < kLongestSequence; ++i) {
    const std::uint8_t c = b[i];
    if (c >= '0' && c <= '9') {
      any = true;
      auto& p = csi.params[csi.count][sub];
      p = p * 10 + (c - '0');
      if (p > kParameterLimit) p = kParameterLimit;
      if (csi.subCount[csi.count] <= sub) csi.subCount[csi.count] = sub + 1;
    } else if (c == ':') {
      any = true;
      if (sub + 1 < csi.params[0].size()) ++sub;
      if (csi.subCount[csi.count] <= sub) csi.subCount[csi.count] = sub + 1;
    } else if (c == ';') {
      any = true;
      if (csi.count + 1 < csi.params.size()) ++csi.count;
      sub = 0;
    } else if ((c >= 0x40 && c <= 0x7E) || (c == '$' && csi.prefix == 0)) {
      // A final byte ends the sequence; so does $, with which rxvt ends its
      // shifted keys, where it would otherwise be an intermediate byte
      // waiting for a final one.
      csi.final = c;
      csi.complete = true;
      break;
    } else if (c >= 0x20 && c <= 0x2F) {
      csi.intermediate = c;
    } else {
      csi.valid = false;
      break;
    }
  }
  if (any) ++csi.count;
  csi.length = csi.complete ? i + 1 : i;
  return csi;
}

// The keys of CSI n ~ (xterm, the Linux console and rxvt); rxvt's and the
// console's shifted F3 to F10 take the numbers after F12.
PcKey tildeKey(unsigned n, unsigned& bits) {
  struct Row {
    unsigned number;
    PcKey key;
    unsigned bits;
  };
  static constexpr std::array<Row, 28> kRows = {{
      {1, PcKey::home, 0},        {2, PcKey::insert, 0},      {3, PcKey::del, 0},         {4, PcKey::end, 0},
      {5, PcKey::pageUp, 0},      {6, PcKey::pageDown, 0},    {7, PcKey::home, 0},        {8, PcKey::end, 0},
      {11, PcKey::f1, 0},         {12, PcKey::f2, 0},         {13, PcKey::f3, 0},         {14, PcKey::f4, 0},
      {15, PcKey::f5, 0},         {17, PcKey::f6, 0},         {18, PcKey::f7, 0},         {19, PcKey::f8, 0},
      {20, PcKey::f9, 0},         {21, PcKey::f10, 0},        {23, PcKey::f11, 0},        {24, PcKey::f12, 0},
      {25, PcKey::f3, kModShift}, {26, PcKey::f4, kModShift}, {28, PcKey::f5, kModShift}, {29, PcKey::f6, kModShift},
      {31, PcKey::f7, kModShift}, {32, PcKey::f8, kModShift}, {33, PcKey::f9, kModShift}, {34, PcKey::f10, kModShift},
  }};
  for (const auto& row : kRows) {
    if (row.number == n) {
      bits |= row.bits;
      return row.key;
    }
  }
  return PcKey::none;
}

PcKey letterKey(std::uint8_t final) {
  switch (final) {
    case 'A': return PcKey::up;
    case 'B': return PcKey::down;
    case 'C': return PcKey::right;
    case 'D': return PcKey::left;
    case 'H': return PcKey::home;
    case 'F': return PcKey::end;
    case 'E': return PcKey::keypadCentre;
    case 'P': return PcKey::f1;
    case 'Q': return PcKey::f2;
    case 'R': return PcKey::f3;
    case 'S': return PcKey::f4;
    case 'M': return PcKey::keypadEnter;
    default: return PcKey::none;
  }
}

Decoded modifierKeyEvent(std::size_t consumed, ModifierKey key, bool released, unsigned bits,
                         const DecoderOptions& options) {
  Decoded d{consumed, {}};
  d.event.kind = InputKind::modifierKey;
  d.event.modifierKey = key;
  d.event.released = released;
  d.event.modifiers = static_cast<std::uint8_t>(bits & kModAll);
  d.event.modifiersKnown = true;
  if (options.kittyLocks) {
    d.event.locksKnown = true;
    d.event.capsLock = (bits & kKittyCapsBit) != 0;
    d.event.numLock = (bits & kKittyNumBit) != 0;
  }
  return d;
}

Decoded keypadKey(std::size_t consumed, unsigned code, unsigned bits, const DecoderOptions& options) {
  // Num Lock is on unless the terminal says otherwise.
  const bool numLock = !options.kittyLocks || (bits & kKittyNumBit) != 0;
  const bool digits = numLock && (bits & kModShift) == 0;
  const unsigned index = code - kKittyKeypadFirst;
  static constexpr std::array<PcKey, 10> kNavigation = {
      PcKey::insert,       PcKey::end,   PcKey::down, PcKey::pageDown, PcKey::left,
      PcKey::keypadCentre, PcKey::right, PcKey::home, PcKey::up,       PcKey::pageUp};
  Decoded d;
  if (index <= 9) {
    d = digits ? keyEvent(consumed, keypadDigit(static_cast<std::uint8_t>('0' + index)), 0, true)
               : namedKey(consumed, kNavigation[index], bits & ~unsigned{kModShift}, options);
  } else if (index == 10) {
    d = digits ? keyEvent(consumed, keypadDigit('.'), 0, true) : namedKey(consumed, PcKey::del, bits, options);
  } else {
    static constexpr std::array<PcKey, 18> kOthers = {
        PcKey::keypadSlash, PcKey::keypadStar, PcKey::keypadMinus, PcKey::keypadPlus, PcKey::keypadEnter,
        PcKey::none,        PcKey::none,       PcKey::left,        PcKey::right,      PcKey::up,
        PcKey::down,        PcKey::pageUp,     PcKey::pageDown,    PcKey::home,       PcKey::end,
        PcKey::insert,      PcKey::del,        PcKey::keypadCentre};
    const PcKey key = kOthers[index - 11];
    if (key == PcKey::none) {
      const std::uint8_t character = index == 16 ? '=' : ',';
      d = keyEvent(consumed, biosCharacter(character, static_cast<std::uint8_t>(bits & (kModCtrl | kModAlt))),
                   static_cast<std::uint8_t>(bits & kModAll), true);
    } else {
      return namedKey(consumed, key, bits, options);
    }
  }
  addLocks(d, bits, options);
  return d;
}

// A shifted character of the US layout.
std::uint8_t shifted(std::uint8_t character) {
  static constexpr std::string_view kPlain = "1234567890-=[];'`\\,./";
  static constexpr std::string_view kShifted = "!@#$%^&*()_+{}:\"~|<>?";
  if (character >= 'a' && character <= 'z') return static_cast<std::uint8_t>(character - 'a' + 'A');
  const auto at = kPlain.find(static_cast<char>(character));
  return at == std::string_view::npos ? character : static_cast<std::uint8_t>(kShifted[at]);
}

// A key of the kitty protocol (or of modifyOtherKeys, whose code already
// carries Shift): code, the shifted key if reported, modifier bits and
// event type (1 press, 2 repeat, 3 release).
Decoded kittyKey(std::size_t consumed, unsigned code, unsigned shiftedCode, unsigned bits, unsigned eventType,
                 const DecoderOptions& options) {
  const bool released = eventType == kKittyRelease;
  if (code >= kKittyLeftShift && code <= kKittyRightMeta) {
    static constexpr std::array<ModifierKey, 12> kModifiers = {
        ModifierKey::leftShift, ModifierKey::leftCtrl, ModifierKey::leftAlt,    ModifierKey::leftAlt,
        ModifierKey::leftAlt,   ModifierKey::leftAlt,  ModifierKey::rightShift, ModifierKey::rightCtrl,
        ModifierKey::rightAlt,  ModifierKey::rightAlt, ModifierKey::rightAlt,   ModifierKey::rightAlt};
    // Super, hyper and meta (the fourth to sixth of each side) are no PC keys.
    const unsigned index = code - kKittyLeftShift;
    if (index % 6 >= 3) return ignored(consumed);
    return modifierKeyEvent(consumed, kModifiers[index], released, bits, options);
  }
  if (code == kKittyCapsLock) return modifierKeyEvent(consumed, ModifierKey::capsLock, released, bits, options);
  if (code == kKittyNumLock) return modifierKeyEvent(consumed, ModifierKey::numLock, released, bits, options);
  if (code == kKittyScrollLock) return modifierKeyEvent(consumed, ModifierKey::scrollLock, released, bits, options);
  if (released) return ignored(consumed);
  if (code >= kKittyKeypadFirst && code <= kKittyKeypadLast) return keypadKey(consumed, code, bits, options);

  const auto modifiers = static_cast<std::uint8_t>(bits & kModAll);
  Decoded d;
  switch (code) {
    case 27: return namedKey(consumed, PcKey::escape, bits, options);
    case 13: return namedKey(consumed, PcKey::enter, bits, options);
    case 9: return namedKey(consumed, PcKey::tab, bits, options);
    case 127:
    case 8: return namedKey(consumed, PcKey::backspace, bits, options);
    default: break;
  }
  if (code < 0x20 || code >= 0xE000 || code > 0x10FFFF) return ignored(consumed);
  char32_t character = code;
  if ((modifiers & kModShift) != 0 && character < 0x80) {
    character = shiftedCode != 0 ? shiftedCode : shifted(static_cast<std::uint8_t>(code));
  }
  // Caps Lock turns letters only, and Shift turns them back.
  const bool capsLock = (bits & kKittyCapsBit) != 0;
  if (capsLock && (modifiers & (kModCtrl | kModAlt)) == 0) {
    if (character >= 'a' && character <= 'z') {
      character -= 'a' - 'A';
    } else if (character >= 'A' && character <= 'Z' && (modifiers & kModShift) != 0) {
      character += 'a' - 'A';
    }
  }
  const auto mapped = kit::unicodeToCp437(character);
  if (!mapped) return ignored(consumed);
  d = keyEvent(consumed, biosCharacter(*mapped, static_cast<std::uint8_t>(modifiers & (kModCtrl | kModAlt))), modifiers,
               true);
  addLocks(d, bits, options);
  return d;
}

// The Linux console's F1 to F5: ESC [ [ A to E.
Decoded consoleFunctionKey(Bytes b, const DecoderOptions& options) {
  if (b.size() < 4) return options.final ? ignored(3) : Decoded{};
  if (b[3] < 'A' || b[3] > 'E') return ignored(4);
  return namedKey(4, static_cast<PcKey>(static_cast<unsigned>(PcKey::f1) + (b[3] - 'A')), 0, options);
}

// An SGR mouse report, CSI < button ; column ; row M (press or motion) or
// m (release), column and row from 1. The wheel is no mouse of the PC.
Decoded mouseReport(const Csi& csi) {
  const unsigned button = csi.param(0);
  if ((button & kMouseWheel) != 0) return ignored(csi.length);
  Decoded d{csi.length, {}};
  d.event.kind = InputKind::mouse;
  d.event.mouse.action = csi.final == 'm'               ? MouseAction::release
                         : (button & kMouseMotion) != 0 ? MouseAction::motion
                                                        : MouseAction::press;
  d.event.mouse.button = static_cast<std::uint8_t>(button & kMouseButtonBits);
  d.event.mouse.column = static_cast<std::uint16_t>(csi.param(1, 1) > 0 ? csi.param(1, 1) - 1 : 0);
  d.event.mouse.row = static_cast<std::uint16_t>(csi.param(2, 1) > 0 ? csi.param(2, 1) - 1 : 0);
  d.event.modifiers = static_cast<std::uint8_t>(((button & kMouseShift) != 0 ? kModShift : 0) |
                                                ((button & kMouseAlt) != 0 ? kModAlt : 0) |
                                                ((button & kMouseCtrl) != 0 ? kModCtrl : 0));
  return d;
}

// A mouse report of the older X10 form, CSI M and three bytes: the
// button byte, the column and the row, each 32 above its value (column and
// row from 1). A release says no button: the form cannot tell which.
Decoded x10MouseReport(Bytes b, const DecoderOptions& options) {
  constexpr std::size_t kLength = 6;
  constexpr unsigned kOffset = 32;
  if (b.size() < kLength) return options.final ? ignored(b.size()) : Decoded{};
  const unsigned button = b[3] >= kOffset ? b[3] - kOffset : 0;
  if ((button & kMouseWheel) != 0) return ignored(kLength);
  Decoded d{kLength, {}};
  d.event.kind = InputKind::mouse;
  const unsigned pressed = button & kMouseButtonBits;
  d.event.mouse.action = (button & kMouseMotion) != 0 ? MouseAction::motion
                         : pressed == 3               ? MouseAction::release
                                                      : MouseAction::press;
  d.event.mouse.button = static_cast<std::uint8_t>(pressed);
  d.event.mouse.column = static_cast<std::uint16_t>(b[4] > kOffset ? b[4] - kOffset - 1 : 0);
  d.event.mouse.row = static_cast<std::uint16_t>(b[5] > kOffset ? b[5] - kOffset - 1 : 0);
  d.event.modifiers = static_cast<std::uint8_t>(((button & kMouseShift) != 0 ? kModShift : 0) |
                                                ((button & kMouseAlt) != 0 ? kModAlt : 0) |
                                                ((button & kMouseCtrl) != 0 ? kModCtrl : 0));
  return d;
}

// The terminal's answers to the front end's queries, CSI ? ...
Decoded queryReply(const Csi& csi) {
  Decoded d{csi.length, {}};
  if (csi.final == 'y' && csi.intermediate == '$' && csi.param(0) == 2026) {
    d.event.kind = InputKind::syncReply;
    d.event.value = csi.param(1);
  } else if (csi.final == 'u') {
    d.event.kind = InputKind::kittyReply;
    d.event.value = csi.param(0);
  } else if (csi.final == 'c') {
    d.event.kind = InputKind::attributesReply;
  }
  return d;
}

// Keys in the forms CSI n ~ and rxvt's CSI n ^, $ and @, with
// modifyOtherKeys' CSI 27 ; modifiers ; code ~ among them.
Decoded tildeForm(const Csi& csi, const DecoderOptions& options) {
  const unsigned number = csi.param(0);
  // A bracketed paste's start and end: what comes between is text, which
  // the host takes as it stands.
  if (csi.final == '~' && (number == kPasteStartNumber || number == kPasteEndNumber)) {
    Decoded d{csi.length, {}};
    d.event.kind = number == kPasteStartNumber ? InputKind::pasteStart : InputKind::pasteEnd;
    return d;
  }
  if (number == 27) {
    const unsigned bits = modifierBits(csi.param(1, 1));
    // Its code is the character with Shift already applied, so Shift
    // is kept only for the keys that are not characters.
    const unsigned code = csi.param(2);
    const bool character = code >= 0x20 && code != 127;
    return kittyKey(csi.length, code, 0, character ? bits & ~unsigned{kModShift} : bits, 1, options);
  }
  unsigned bits = modifierBits(csi.sub(1, 0, 1));
  if (csi.final == '^') bits |= kModCtrl;
  if (csi.final == '$') bits |= kModShift;
  if (csi.final == '@') bits |= kModCtrl | kModShift;
  const PcKey key = tildeKey(number, bits);
  if (key == PcKey::none) return ignored(csi.length);
  return namedKey(csi.length, key, bits, options);
}

// Keys in the letter forms, CSI 1 ; modifiers A and so on, with Shift+Tab
// as CSI Z and rxvt's shifted arrows in lower case.
Decoded letterForm(const Csi& csi, const DecoderOptions& options) {
  if (csi.final == 'Z') return namedKey(csi.length, PcKey::tab, modifierBits(csi.sub(1, 0, 1)) | kModShift, options);
  if (csi.final >= 'a' && csi.final <= 'd') {
    static constexpr std::array<PcKey, 4> kArrows = {PcKey::up, PcKey::down, PcKey::right, PcKey::left};
    return namedKey(csi.length, kArrows[static_cast<std::size_t>(csi.final - 'a')], kModShift, options);
  }
  const PcKey key = letterKey(csi.final);
  if (key == PcKey::none || key == PcKey::keypadEnter) return ignored(csi.length);
  return namedKey(csi.length, key, modifierBits(csi.sub(1, 0, 1)), options);
}

// A CSI sequence with no prefix: a key, or a cursor position report.
Decoded csiKey(const Csi& csi, const DecoderOptions& options) {
  // With event types on, the kitty protocol reports a key's release in the
  // legacy forms too (CSI 1;1:3 D): it is no keystroke.
  if (csi.final != 'u' && csi.sub(1, 1, 1) == kKittyRelease) return ignored(csi.length);
  if (csi.final == 'R' && options.expectCursorReport) {
    Decoded d{csi.length, {}};
    d.event.kind = InputKind::cursorReply;
    d.event.value = csi.param(0);
    return d;
  }
  if (csi.final == 'u') {
    return kittyKey(csi.length, csi.param(0), csi.sub(0, 1, 0), modifierBits(csi.sub(1, 0, 1)), csi.sub(1, 1, 1),
                    options);
  }
  if (csi.final == '~' || csi.final == '^' || csi.final == '$' || csi.final == '@') return tildeForm(csi, options);
  return letterForm(csi, options);
}

Decoded decodeCsi(Bytes b, const DecoderOptions& options) {
  if (b.size() >= 3 && b[2] == '[') return consoleFunctionKey(b, options);
  if (b.size() >= 3 && b[2] == 'M') return x10MouseReport(b, options);
  const Csi csi = parseCsi(b);
  if (!csi.valid) return ignored(csi.length);
  if (!csi.complete) {
    if (csi.length >= kLongestSequence || options.final) return ignored(csi.length);
    return {};
  }
  if (csi.prefix == '<' && (csi.final == 'M' || csi.final == 'm')) return mouseReport(csi);
  if (csi.prefix == '?') return queryReply(csi);
  if (csi.prefix != 0 || csi.intermediate != 0) return ignored(csi.length);
  return csiKey(csi, options);
}

// --- SS3 -------------------------------------------------------------------

Decoded decodeSs3(Bytes b, const DecoderOptions& options) {
  std::size_t i = 2;
  unsigned parameter = 0;
  while (i < b.size() && b[i] >= '0' && b[i] <= '9' && i < 8) parameter = parameter * 10 + (b[i++] - '0');
  if (i >= b.size()) return options.final ? ignored(b.size()) : Decoded{};
  const std::uint8_t c = b[i];
  const std::size_t n = i + 1;
  const unsigned bits = modifierBits(parameter);
  if (c >= 'a' && c <= 'd') {
    // rxvt's Ctrl with the arrows.
    static constexpr std::array<PcKey, 4> kArrows = {PcKey::up, PcKey::down, PcKey::right, PcKey::left};
    return namedKey(n, kArrows[static_cast<std::size_t>(c - 'a')], kModCtrl, options);
  }
  if (c >= 'p' && c <= 'y') return keyEvent(n, keypadDigit(static_cast<std::uint8_t>('0' + c - 'p')), 0, true);
  switch (c) {
    case 'j': return namedKey(n, PcKey::keypadStar, bits, options);
    case 'k': return namedKey(n, PcKey::keypadPlus, bits, options);
    case 'm': return namedKey(n, PcKey::keypadMinus, bits, options);
    case 'o': return namedKey(n, PcKey::keypadSlash, bits, options);
    case 'n': return keyEvent(n, keypadDigit('.'), 0, true);
    case 'l': return keyEvent(n, biosCharacter(',', 0), 0, true);
    case 'X': return keyEvent(n, biosCharacter('=', 0), 0, true);
    default: break;
  }
  const PcKey key = letterKey(c);
  if (key == PcKey::none) return ignored(n);
  return namedKey(n, key, bits, options);
}

// --- ESC and what follows it ------------------------------------------------

Decoded decodeExtra(Bytes b, const DecoderOptions& options) {
  const KeySequence* best = nullptr;
  for (const auto& sequence : options.extra) {
    if (sequence.bytes.size() < 2 || sequence.bytes.size() > b.size()) continue;
    if (!std::equal(sequence.bytes.begin(), sequence.bytes.end(), b.begin(),
                    [](char a, std::uint8_t c) { return static_cast<std::uint8_t>(a) == c; })) {
      continue;
    }
    if (best == nullptr || sequence.bytes.size() > best->bytes.size()) best = &sequence;
  }
  if (best == nullptr) return {};
  return namedKey(best->bytes.size(), best->key, best->modifiers, options);
}

Decoded decodeEscape(Bytes b, const DecoderOptions& options) {
  if (const Decoded extra = decodeExtra(b, options); extra.consumed != 0) return extra;
  if (b.size() == 1) {
    // A lone ESC is the Esc key only once no sequence can follow it.
    return options.final ? keyEvent(1, biosKey(PcKey::escape, 0), 0, true) : Decoded{};
  }
  const std::uint8_t next = b[1];
  if ((next == '[' || next == 'O') && (b.size() > 2 || !options.final)) {
    return next == '[' ? decodeCsi(b, options) : decodeSs3(b, options);
  }
  if (next == kEsc) {
    // ESC ESC [ A: older xterm and rxvt's Alt with a function key.
    if (b.size() == 2 && !options.final) return {};
    if (b.size() > 2 && (b[2] == '[' || b[2] == 'O')) {
      Decoded inner = decodeEscape(b.subspan(1), options);
      if (inner.consumed == 0) return inner;
      if (inner.event.kind == InputKind::key && inner.event.pcKey != PcKey::none) {
        inner.event.modifiers = static_cast<std::uint8_t>(inner.event.modifiers | kModAlt);
        inner.event.key = biosKey(inner.event.pcKey, inner.event.modifiers);
      }
      ++inner.consumed;
      return inner;
    }
    return keyEvent(1, biosKey(PcKey::escape, 0), 0, true);
  }
  // Alt with a character: the terminal sends ESC before it.
  Decoded d = decodeCharacter(b.subspan(1), kModAlt, options);
  if (d.consumed == 0) return d;
  ++d.consumed;
  return d;
}

}  // namespace

Decoded decodeInput(std::span<const std::uint8_t> bytes, const DecoderOptions& options) {
  if (bytes.empty()) return {};
  if (bytes[0] == kEsc) return decodeEscape(bytes, options);
  return decodeCharacter(bytes, 0, options);
}

std::ostream& operator<<(std::ostream& out, const MouseReport& report) {
  static constexpr std::array<const char*, 3> kActions = {"press", "release", "motion"};
  const auto action = static_cast<std::size_t>(report.action);
  return out << '{' << (action < kActions.size() ? kActions[action] : "?") << ", button " << unsigned{report.button}
             << ", column " << report.column << ", row " << report.row << '}';
}

InputEvent withConsoleModifiers(const InputEvent& event, std::uint8_t held) {
  if (event.kind != InputKind::key || event.pcKey == PcKey::none) return event;
  InputEvent result = event;
  result.modifiers = static_cast<std::uint8_t>(event.modifiers | (held & (kModShift | kModAlt | kModCtrl)));
  if ((held & kModShift) != 0 && (event.pcKey == PcKey::f11 || event.pcKey == PcKey::f12)) {
    result.pcKey = event.pcKey == PcKey::f11 ? PcKey::f1 : PcKey::f2;
  }
  result.key = biosKey(result.pcKey, result.modifiers);
  return result;
}

}  // namespace fieldbox::console
