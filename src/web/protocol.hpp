// What the web front end and its page say to each other over the
// WebSocket: binary messages, each starting with its type byte, numbers
// little-endian. The page draws what it is sent and sends back what the
// person does; the program keeps the screen and decides everything else.
//
// To the page:
//   hello       type 1, version, role (0 watching, 1 in control), glyph
//               width and height in dots, the underline's scan line, the
//               sixteen palette colours as R G B, the timer's input clock
//               in Hz (u32), then a PNG of the 256 glyphs as the renderer
//               draws them white on black, 32 across and 8 down. Sent once,
//               when the page connects.
//   geometry    type 2, columns, rows, dot width (1, or 2 at 40 columns),
//               1 for a text mode or 0 for graphics (a black 640 x 400).
//               Every cell is unknown after it.
//   cells       type 3, then runs to the end: the first cell's index (u16,
//               row * columns + column), a count, and count cells of
//               character, colours (foreground in the low nibble, background
//               in the high), flags (bit 0 underline, bit 1 cursor, bits 4
//               to 7 the cursor's colour, bit 2 blink) and, with the
//               cursor, its first and last scan lines. The page blinks on
//               its own clock, as the adapter does, so that a screen that
//               stands still costs the program nothing: the cursor's lines
//               show in the first half of each 16 frames of 70.086 Hz, and
//               a cell with the blink bit shows its glyph and underline in
//               the first half of each 32 (in the background colour in the
//               second).
//   pointer     type 4, 1 while the driver shows its mouse cursor (the
//               page hides its own pointer over the screen), else 0.
//   sound       type 5, flags (bit 0: a new time base starts), count, the
//               first event's time in microseconds since the base (u64),
//               then count events of microseconds after the one before
//               (u32), the speaker's output (SpeakerOutput) and the timer
//               divisor (u32).
//   screenshot  type 6, then a PNG of the screen as the renderer draws it.
//   role        type 7, the role now.
//   ended       type 8: the program has let the screen go.
//   taken       type 9, a count (u32): how many of its key, locks, mouse
//               and paste messages since it took control the program has
//               taken. The page in control keeps at most kInputWindow of
//               them untaken and holds the rest, in order, until there is
//               room: a paste or a burst longer than the program takes at
//               once waits in the page, never dropped on the way.
//
// From the page, at most kMaxPageMessage bytes each:
//   key         type 1, flags (kKey...), the lock states (kLock...), the
//               length and bytes of KeyboardEvent.code, the length and
//               UTF-8 bytes of KeyboardEvent.key.
//   locks       type 2, the lock states, the modifiers held (KeyFlag bits
//               shift, ctrl and alt): sent when the page gains or loses
//               the keyboard.
//   mouse       type 3, kind (0 move, 1 press, 2 release), the DOM button
//               (0 left, 1 middle, 2 right), x and y in screen-image
//               pixels (u16 each).
//   paste       type 4, then UTF-8 text of at most kMaxPaste bytes.
//   screenshot  type 5: asks for a screenshot message.
#ifndef FIELDBOX_SRC_WEB_PROTOCOL_HPP
#define FIELDBOX_SRC_WEB_PROTOCOL_HPP

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "fieldbox/emulated/audio.hpp"
#include "fieldbox/kit/font.hpp"
#include "fieldbox/kit/screen_image.hpp"

namespace fieldbox::web {

inline constexpr std::uint8_t kProtocolVersion = 3;

enum class ToPage : std::uint8_t {
  hello = 1,
  geometry = 2,
  cells = 3,
  pointer = 4,
  sound = 5,
  screenshot = 6,
  role = 7,
  ended = 8,
  taken = 9,
};

enum class FromPage : std::uint8_t {
  key = 1,
  locks = 2,
  mouse = 3,
  paste = 4,
  screenshot = 5,
};

enum class Role : std::uint8_t { watching = 0, control = 1 };

// The key message's flags.
inline constexpr std::uint8_t kKeyDown = 0x01;  // else up
inline constexpr std::uint8_t kKeyRepeat = 0x02;
inline constexpr std::uint8_t kKeyShift = 0x04;
inline constexpr std::uint8_t kKeyCtrl = 0x08;
inline constexpr std::uint8_t kKeyAlt = 0x10;
inline constexpr std::uint8_t kKeyAltGraph = 0x20;
inline constexpr std::uint8_t kKeyHeld = kKeyShift | kKeyCtrl | kKeyAlt;

// The lock states, as getModifierState reports them.
inline constexpr std::uint8_t kLockCaps = 0x01;
inline constexpr std::uint8_t kLockNum = 0x02;
inline constexpr std::uint8_t kLockScroll = 0x04;
inline constexpr std::uint8_t kLockAll = kLockCaps | kLockNum | kLockScroll;

// A cell's flags.
inline constexpr std::uint8_t kCellUnderline = 0x01;
inline constexpr std::uint8_t kCellCursor = 0x02;
inline constexpr std::uint8_t kCellBlink = 0x04;

inline constexpr std::size_t kMaxPaste = 4096;
// Input messages the page in control may have sent and the program not yet
// taken.
inline constexpr std::size_t kInputWindow = 64;
inline constexpr std::size_t kMaxKeyText = 32;  // bytes of a code or a key name
inline constexpr std::size_t kMaxPageMessage = 1 + kMaxPaste;

// --- from the page ------------------------------------------------------------

struct PageEvent {
  // left is the server's own: the page in control went away here, after
  // everything it sent.
  enum class Kind : std::uint8_t { key, locks, mouse, paste, screenshot, left } kind = Kind::key;
  std::uint8_t flags = 0;  // key: kKey bits; locks: the modifiers held
  std::uint8_t locks = 0;  // kLock bits
  std::string code;        // key: KeyboardEvent.code
  std::string text;        // key: KeyboardEvent.key; paste: the text
  std::uint8_t mouseKind = 0;
  std::uint8_t button = 0;
  std::uint16_t x = 0;
  std::uint16_t y = 0;
  // Set by the server: the page it came from, and its number among that
  // page's input messages since it took control (from 1).
  std::uint64_t viewer = 0;
  std::uint32_t sequence = 0;
};

// The event a message stands for, or none for a message that is not one
// of the page's (unknown type, wrong length, a field past its bound, text
// that is not UTF-8 where UTF-8 is asked for).
std::optional<PageEvent> parsePageMessage(std::span<const std::uint8_t> message);

// --- to the page ------------------------------------------------------------------

using Message = std::vector<std::uint8_t>;

// The hello message, font and all. False, with the reason, when the PNG
// cannot be made.
bool helloMessage(const kit::Font& font, Role role, Message& out, std::string& error);
Message roleMessage(Role role);
Message takenMessage(std::uint32_t count);
Message endedMessage();
Message screenshotMessage(std::span<const std::uint8_t> png);

// Keeps the looks the page was last sent and turns a new screen into the
// messages that bring the page up to date.
class ScreenEncoder {
 public:
  struct Frame {
    Message geometry;  // empty when unchanged
    Message cells;     // empty when no cell changed
    Message pointer;   // empty when unchanged
    bool empty() const { return geometry.empty() && cells.empty() && pointer.empty(); }
  };

  // The changes from what was last encoded to this screen, the cursor and
  // blinking text as in the blink's first half (the page blinks them).
  // The first call, and any after reset(), sends everything.
  void encode(const kit::ScreenSnapshot& screen, const kit::Font& font, const kit::RenderOptions& options, Frame& out);
  // Everything encoded so far, as one page that knows nothing needs it.
  Frame whole() const;
  void reset() { valid_ = false; }

 private:
  struct Geometry {
    std::uint8_t columns = 0;
    std::uint8_t rows = 0;
    std::uint8_t dotWidth = 1;
    bool text = true;
    friend bool operator==(const Geometry&, const Geometry&) = default;
  };
  static Message geometryMessage(const Geometry& geometry);
  static Message pointerMessage(bool hidden);
  static void appendCell(Message& out, const kit::CellLook& look);

  bool valid_ = false;
  Geometry geometry_;
  std::vector<kit::CellLook> looks_;
  bool pointerHidden_ = false;
};

// Speaker events for the page, gathered into sound messages.
class SoundEncoder {
 public:
  void restart(std::uint64_t baseCycles);
  void add(const SpeakerEvent& event);
  bool pending() const { return count_ != 0; }
  std::size_t count() const { return count_; }
  // The message of the events added since the last take.
  Message take();

  static constexpr std::size_t kMaxEvents = 255;

 private:
  Message message_;
  std::size_t count_ = 0;
  std::uint64_t base_ = 0;
  std::uint64_t lastMicros_ = 0;
  bool restarted_ = false;
};

}  // namespace fieldbox::web

#endif  // FIELDBOX_SRC_WEB_PROTOCOL_HPP
