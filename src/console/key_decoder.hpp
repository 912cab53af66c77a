// Terminal input bytes decoded into what a PC keyboard and mouse would
// have given: BIOS character and scan code pairs, modifier and lock-key
// changes, mouse reports, and the terminal's answers to the front end's
// queries. The decoder is a pure function over the bytes read so far.
//
// Forms understood: plain and UTF-8 characters, ESC as Alt, xterm's CSI and
// SS3 sequences with the modifier parameter, modifyOtherKeys, the kitty
// keyboard protocol's CSI u, rxvt's $ ^ @ suffixes and lower-case arrows,
// the Linux console's function keys, SGR and X10 mouse reports, and any
// extra sequences the caller has looked up (terminfo, for unknown
// terminals); an extra sequence of one byte is no key, since it would
// leave Esc unreachable.
#ifndef FIELDBOX_SRC_CONSOLE_KEY_DECODER_HPP
#define FIELDBOX_SRC_CONSOLE_KEY_DECODER_HPP

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

#include "console/pc_keys.hpp"
#include "fieldbox/platform.hpp"

namespace fieldbox::console {

enum class InputKind : std::uint8_t {
  ignored,      // bytes consumed, nothing for the machine
  key,          // a key press (or repeat) for the BIOS buffer
  modifierKey,  // a modifier or lock key went down or up (kitty)
  mouse,
  syncReply,        // the answer to the query for mode 2026; value is Ps
  kittyReply,       // the answer to the kitty flags query; value is the flags
  attributesReply,  // the primary device attributes (the end of the queries)
  cursorReply,      // a cursor position report
  pasteStart,       // CSI 200 ~: a bracketed paste's text follows, up to its end
  pasteEnd,         // CSI 201 ~
};

// The numbers of the bracketed paste's marks, CSI 200 ~ and CSI 201 ~, and
// the end mark as it stands, which the text of a paste is read up to.
inline constexpr unsigned kPasteStartNumber = 200;
inline constexpr unsigned kPasteEndNumber = 201;
inline constexpr std::string_view kPasteEnd = "\x1b[201~";

enum class MouseAction : std::uint8_t { press, release, motion };

struct MouseReport {
  MouseAction action = MouseAction::motion;
  std::uint8_t button = 3;   // terminal numbering: 0 left, 1 middle, 2 right, 3 none
  std::uint16_t column = 0;  // from 0
  std::uint16_t row = 0;
  friend bool operator==(const MouseReport&, const MouseReport&) = default;
};
std::ostream& operator<<(std::ostream& out, const MouseReport& report);

struct InputEvent {
  InputKind kind = InputKind::ignored;
  Keystroke key;
  PcKey pcKey = PcKey::none;    // the key, when it is not a character key
  std::uint8_t modifiers = 0;   // kMod* as the terminal reported them
  bool modifiersKnown = false;  // the terminal said which modifiers are down
  bool locksKnown = false;      // kitty with lock modifiers: capsLock and numLock hold
  bool capsLock = false;
  bool numLock = false;
  ModifierKey modifierKey = ModifierKey::leftShift;
  bool released = false;  // modifierKey: the key went up
  MouseReport mouse;
  unsigned value = 0;
};

struct Decoded {
  std::size_t consumed = 0;  // 0: the bytes are the start of a sequence; wait for more
  InputEvent event;
};

// A sequence of an unknown terminal, from terminfo.
struct KeySequence {
  std::string bytes;
  PcKey key = PcKey::none;
  std::uint8_t modifiers = 0;
};

struct DecoderOptions {
  // No more bytes are coming soon: a lone ESC is the Esc key, and a
  // sequence cut short is taken for what it can be.
  bool final = false;
  // The kitty protocol reports the lock keys with every key.
  bool kittyLocks = false;
  // A CSI row;col R is a cursor position report, not F3 with modifiers.
  bool expectCursorReport = false;
  // Bytes from 80h up are UTF-8; else each is a character of its own, of
  // ISO 8859-1 (a terminal in a locale that is not UTF-8).
  bool utf8 = true;
  std::span<const KeySequence> extra;
};

// Decodes the first event of bytes. Empty bytes give consumed 0.
Decoded decodeInput(std::span<const std::uint8_t> bytes, const DecoderOptions& options);

// The Linux console sends its cursor, editing and function keys without the
// modifiers held (Ctrl+Left is plain CSI D); the console's shift state, read
// as the key arrives, supplies them. Its keymap turns Shift+F1 and Shift+F2
// into F11 and F12. A key event that is not one of these is kept as it is.
InputEvent withConsoleModifiers(const InputEvent& event, std::uint8_t held);

}  // namespace fieldbox::console

#endif  // FIELDBOX_SRC_CONSOLE_KEY_DECODER_HPP
