// The web front end's messages: the screen as cell looks, the speaker as
// events, and what the page sends back.
#include "web/protocol.hpp"

#include <algorithm>

#include "fieldbox/kit/palette.hpp"
#include "fieldbox/kit/png.hpp"
#include "fieldbox/pc_facts.hpp"
#include "kit/utf8.hpp"

namespace fieldbox::web {
namespace {

// The glyph atlas: 32 glyphs across, 8 down.
constexpr int kAtlasColumns = 32;
constexpr int kAtlasRows = static_cast<int>(kit::kGlyphCount) / kAtlasColumns;
constexpr std::uint8_t kWhite = 15;
constexpr std::uint8_t kBlack = 0;
// A run's length is sent in one byte.
constexpr std::size_t kMaxRun = 255;
constexpr std::uint8_t kRgbMask = 0xFF;
constexpr std::uint64_t kMicrosPerSecond = 1'000'000;

// Numbers go low byte first: 0x1234 is sent as 34 12.
void put16(Message& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put32(Message& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift & 0xFF));
}

// Overwrites eight bytes that are already in the message, so out must hold at least at + 8 bytes.
void put64At(Message& out, std::size_t at, std::uint64_t value) {
  for (std::size_t i = 0; i < 8; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i) & 0xFF);
}

// The caller must have checked that at + 1 lies inside the message.
std::uint16_t get16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// nextCodePoint moves at past each character it reads, which is what ends the loop. Empty text
// passes.
bool isUtf8(std::span<const std::uint8_t> bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (!kit::nextCodePoint(bytes, at)) return false;
  }
  return true;
}

// KeyboardEvent.code names are letters and digits only.
bool isCodeName(std::span<const std::uint8_t> bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) {
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9');
  });
}

std::string textOf(std::span<const std::uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

// The scan line the renderer underlines on, found by drawing an
// underlined blank cell and a plain one.
std::uint8_t underlineLine(const kit::Font& font) {
  // The picture is exactly one cell in size, so a row of pixels is a scan line of the glyph.
  kit::ScreenGeometry geometry;
  geometry.cellHeight = font.height;
  geometry.width = geometry.cellWidth;
  geometry.height = font.height;
  kit::PixelBuffer plain;
  plain.resize(geometry.width, geometry.height);
  kit::PixelBuffer underlined = plain;
  kit::CellLook look;
  look.character = 0;
  look.foreground = kWhite;
  look.background = kBlack;
  kit::drawCell(look, font, geometry, 0, 0, plain);
  look.underline = true;
  kit::drawCell(look, font, geometry, 0, 0, underlined);
  for (int y = 0; y < geometry.height; ++y) {
    const std::size_t from = static_cast<std::size_t>(y) * static_cast<std::size_t>(geometry.width);
    if (!std::equal(plain.pixels.begin() + static_cast<std::ptrdiff_t>(from),
                    plain.pixels.begin() + static_cast<std::ptrdiff_t>(from) + geometry.width,
                    underlined.pixels.begin() + static_cast<std::ptrdiff_t>(from))) {
      return static_cast<std::uint8_t>(y);
    }
  }
  // When the two pictures are the same, the last line of the cell stands in.
  return static_cast<std::uint8_t>(font.height - 1);
}

}  // namespace

// Lengths are checked before the bytes they cover are read, and the event is filled in only after
// its message has passed. A type byte that matches no case falls through to the end and gives
// nothing.
std::optional<PageEvent> parsePageMessage(std::span<const std::uint8_t> message) {
  if (message.empty() || message.size() > kMaxPageMessage) return std::nullopt;
  PageEvent event;
  const auto type = static_cast<FromPage>(message[0]);
  switch (type) {
    case FromPage::key: {
      constexpr std::size_t kHead = 4;  // type, flags, locks, the code's length
      if (message.size() < kHead + 1) return std::nullopt;
      const std::size_t codeLength = message[3];
      // The extra 1 is the byte after the code, which holds the length of the key's text and is
      // read next.
      if (codeLength == 0 || codeLength > kMaxKeyText || message.size() < kHead + codeLength + 1) return std::nullopt;
      const std::size_t keyLength = message[kHead + codeLength];
      // The size must match exactly, with no bytes left over: the code "KeyA" with the text "a"
      // makes 4 + 4 + 1 + 1 = 10 bytes.
      if (keyLength > kMaxKeyText || message.size() != kHead + codeLength + 1 + keyLength) return std::nullopt;
      const auto code = message.subspan(kHead, codeLength);
      const auto key = message.subspan(kHead + codeLength + 1, keyLength);
      if (!isCodeName(code) || !isUtf8(key) || (message[2] & ~kLockAll) != 0) return std::nullopt;
      event.kind = PageEvent::Kind::key;
      event.flags = message[1];
      event.locks = message[2];
      event.code = textOf(code);
      event.text = textOf(key);
      return event;
    }
    case FromPage::locks:
      // Bits outside the known locks, or any flag other than kKeyHeld, refuse the message.
      if (message.size() != 3 || (message[1] & ~kLockAll) != 0 || (message[2] & ~kKeyHeld) != 0) {
        return std::nullopt;
      }
      event.kind = PageEvent::Kind::locks;
      event.locks = message[1];
      event.flags = message[2];
      return event;
    case FromPage::mouse:
      // Kind and button are limited to 0 to 2 because PageInput uses them as indexes into tables
      // of three. The position follows as two 16-bit numbers, which makes seven bytes.
      if (message.size() != 7 || message[1] > 2 || message[2] > 2) return std::nullopt;
      event.kind = PageEvent::Kind::mouse;
      event.mouseKind = message[1];
      event.button = message[2];
      event.x = get16(message, 3);
      event.y = get16(message, 5);
      return event;
    case FromPage::paste:
      // The 1 is the type byte. A paste with no text is accepted as an empty one.
      if (message.size() > 1 + kMaxPaste || !isUtf8(message.subspan(1))) return std::nullopt;
      event.kind = PageEvent::Kind::paste;
      event.text = textOf(message.subspan(1));
      return event;
    case FromPage::screenshot:
      if (message.size() != 1) return std::nullopt;
      event.kind = PageEvent::Kind::screenshot;
      return event;
  }
  return std::nullopt;
}

// Draws every glyph in white on black into one picture and sends it as a PNG behind a fixed head,
// so the page needs no font of its own. The page must read the fields in the order they are pushed
// here.
bool helloMessage(const kit::Font& font, Role role, Message& out, std::string& error) {
  kit::ScreenGeometry geometry;
  geometry.cellHeight = font.height;
  geometry.width = geometry.cellWidth * kAtlasColumns;
  geometry.height = font.height * kAtlasRows;
  kit::PixelBuffer atlas;
  atlas.resize(geometry.width, geometry.height);
  for (std::size_t c = 0; c < kit::kGlyphCount; ++c) {
    kit::CellLook look;
    look.character = static_cast<std::uint8_t>(c);
    look.foreground = kWhite;
    look.background = kBlack;
    // Glyph 65 lands in row 65 / 32 = 2, column 65 % 32 = 1.
    kit::drawCell(look, font, geometry, static_cast<int>(c) / kAtlasColumns, static_cast<int>(c) % kAtlasColumns,
                  atlas);
  }
  std::vector<std::uint8_t> png;
  if (!kit::encodePng(atlas, png, error)) return false;
  // out is cleared only once the PNG is made, so a failure leaves it as it was.
  out.clear();
  out.push_back(static_cast<std::uint8_t>(ToPage::hello));
  out.push_back(kProtocolVersion);
  out.push_back(static_cast<std::uint8_t>(role));
  out.push_back(static_cast<std::uint8_t>(geometry.cellWidth));
  out.push_back(font.height);
  out.push_back(underlineLine(font));
  // Three bytes a colour, red first: 48 bytes after the six above. With the four of the clock
  // rate, the PNG starts at byte 58.
  for (std::uint8_t colour = 0; colour < 16; ++colour) {
    const std::uint32_t rgb = kit::paletteColour(colour);
    out.push_back(static_cast<std::uint8_t>(rgb >> 16 & kRgbMask));
    out.push_back(static_cast<std::uint8_t>(rgb >> 8 & kRgbMask));
    out.push_back(static_cast<std::uint8_t>(rgb & kRgbMask));
  }
  // Sound messages carry the timer's divisor; the PC's tone is this clock rate divided by it.
  put32(out, kTimerClockHz);
  out.insert(out.end(), png.begin(), png.end());
  return true;
}

Message roleMessage(Role role) { return {static_cast<std::uint8_t>(ToPage::role), static_cast<std::uint8_t>(role)}; }

Message endedMessage() { return {static_cast<std::uint8_t>(ToPage::ended)}; }

Message takenMessage(std::uint32_t count) {
  Message out{static_cast<std::uint8_t>(ToPage::taken)};
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(count >> shift));
  return out;
}

// No length is sent: the PNG is all that follows the type byte.
Message screenshotMessage(std::span<const std::uint8_t> png) {
  Message out;
  out.reserve(png.size() + 1);
  out.push_back(static_cast<std::uint8_t>(ToPage::screenshot));
  out.insert(out.end(), png.begin(), png.end());
  return out;
}

// --- the screen -----------------------------------------------------------------------

Message ScreenEncoder::geometryMessage(const Geometry& geometry) {
  return {static_cast<std::uint8_t>(ToPage::geometry), geometry.columns, geometry.rows, geometry.dotWidth,
          static_cast<std::uint8_t>(geometry.text ? 1 : 0)};
}

Message ScreenEncoder::pointerMessage(bool hidden) {
  return {static_cast<std::uint8_t>(ToPage::pointer), static_cast<std::uint8_t>(hidden ? 1 : 0)};
}

// A cell takes three bytes, or five when it holds the cursor, so a reader must look at kCellCursor
// in the third byte to find where the next cell begins.
void ScreenEncoder::appendCell(Message& out, const kit::CellLook& look) {
  out.push_back(look.character);
  // Foreground in the low half, background in the high half: 15 on 1 gives 0x1F.
  out.push_back(static_cast<std::uint8_t>((look.foreground & 0x0F) | (look.background & 0x0F) << 4));
  // The cursor's colour takes the high four bits, so the kCell flags must stay within the low
  // four.
  auto flags = static_cast<std::uint8_t>((look.underline ? kCellUnderline : 0) | (look.cursor ? kCellCursor : 0) |
                                         (look.blinks ? kCellBlink : 0) | (look.cursorColour & 0x0F) << 4);
  out.push_back(flags);
  if (look.cursor) {
    out.push_back(look.cursorFirst);
    out.push_back(look.cursorLast);
  }
}

// Compares the screen with looks_, the cells as last encoded, and puts only the differences into
// out; a part with nothing new stays empty. Since looks_ is updated on the way, each frame builds
// on the one before, and a page that missed one needs whole().
void ScreenEncoder::encode(const kit::ScreenSnapshot& screen, const kit::Font& font, const kit::RenderOptions& options,
                           Frame& out) {
  // The same blink phase is used on every call, so the passing of time alone changes no cell. The
  // page learns what blinks from kCellBlink.
  constexpr kit::BlinkPhase kShown{true, true};
  out.geometry.clear();
  out.cells.clear();
  out.pointer.clear();
  // Outside text mode, or without a font, the geometry keeps its default size and only it and the
  // pointer are reported.
  const bool text = screen.text && font.height != 0;
  Geometry geometry;
  geometry.text = text;
  if (text) {
    geometry.columns = screen.columns;
    geometry.rows = static_cast<std::uint8_t>(kit::kTextRows);
    geometry.dotWidth = static_cast<std::uint8_t>(kit::geometryOf(screen, font).dotWidth);
  }
  const bool fresh = !valid_ || geometry != geometry_;
  const std::size_t count = std::size_t{geometry.columns} * geometry.rows;
  if (fresh) {
    out.geometry = geometryMessage(geometry);
    geometry_ = geometry;
    // These blank looks are placeholders that the page was not sent. The loop below therefore
    // skips the comparison when fresh is set; otherwise a cell that happens to equal the default
    // would be left out.
    looks_.assign(count, kit::CellLook{});
  }
  const bool pointerHidden = text && screen.mouseShown;
  if (fresh || pointerHidden != pointerHidden_) out.pointer = pointerMessage(pointerHidden);
  pointerHidden_ = pointerHidden;
  valid_ = true;
  if (!text) return;

  const kit::CursorLines cursor = kit::cursorLines(screen.cursorStart, screen.cursorEnd, font.height);
  std::size_t runStart = 0;  // where the open run's count byte is, 0 for none
  std::size_t runEnd = 0;    // one past its last cell
  std::size_t runCount = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const int row = static_cast<int>(i / geometry.columns);
    const int column = static_cast<int>(i % geometry.columns);
    const kit::CellLook look = kit::cellLook(screen, row, column, cursor, kShown, options);
    if (!fresh && look == looks_[i]) continue;
    // The type byte goes in with the first changed cell, so an unchanged screen gives no message.
    // It also puts the first count byte at index 3, which is why a runStart of 0 can mean that no
    // run is open.
    if (out.cells.empty()) out.cells.push_back(static_cast<std::uint8_t>(ToPage::cells));
    // A run takes in one unchanged cell between changed ones: it costs
    // what a new run's head does.
    if (runStart != 0 && i <= runEnd + 1 && runCount + (i - runEnd) + 1 <= kMaxRun) {
      // Say cells 5 and 7 changed: after cell 5 runEnd is 6, so at 7 the unchanged cell 6 is sent
      // again from looks_ and the run grows to 3. With 5 and 8 the gap is two cells, and a new run
      // starts.
      for (std::size_t gap = runEnd; gap < i; ++gap) appendCell(out.cells, looks_[gap]);
      runCount += i - runEnd + 1;
    } else {
      // A run's head is the index of its first cell, counted row by row in two bytes, then the
      // count, which is filled in below.
      put16(out.cells, static_cast<std::uint16_t>(i));
      runStart = out.cells.size();
      out.cells.push_back(0);
      runCount = 1;
    }
    appendCell(out.cells, look);
    // The count is rewritten after each cell, so the run is complete at every step and needs no
    // closing after the loop.
    out.cells[runStart] = static_cast<std::uint8_t>(runCount);
    runEnd = i + 1;
    looks_[i] = look;
  }
}

// Built from the stored looks without changing them, so the next encode() carries on from this
// frame. Before the first encode() there is nothing to give.
ScreenEncoder::Frame ScreenEncoder::whole() const {
  Frame frame;
  if (!valid_) return frame;
  frame.geometry = geometryMessage(geometry_);
  frame.pointer = pointerMessage(pointerHidden_);
  if (looks_.empty()) return frame;
  frame.cells.push_back(static_cast<std::uint8_t>(ToPage::cells));
  // An 80 by 25 screen has 2000 cells: seven runs of 255 and a last one of 215.
  for (std::size_t start = 0; start < looks_.size(); start += kMaxRun) {
    const std::size_t run = std::min(kMaxRun, looks_.size() - start);
    put16(frame.cells, static_cast<std::uint16_t>(start));
    frame.cells.push_back(static_cast<std::uint8_t>(run));
    for (std::size_t i = start; i < start + run; ++i) appendCell(frame.cells, looks_[i]);
  }
  return frame;
}

// --- the speaker ------------------------------------------------------------------------

void SoundEncoder::restart(std::uint64_t baseCycles) {
  base_ = baseCycles;
  restarted_ = true;
  message_.clear();
  count_ = 0;
  lastMicros_ = 0;
}

void SoundEncoder::add(const SpeakerEvent& event) {
  // An event from before the base counts as time 0, as the unsigned difference would otherwise
  // wrap to a huge number.
  const std::uint64_t cycles = event.time > base_ ? event.time - base_ : 0;
  // Whole seconds first, so the product cannot overflow however long the
  // program runs.
  const std::uint64_t micros =
      cycles / kCyclesPerSecond * kMicrosPerSecond + cycles % kCyclesPerSecond * kMicrosPerSecond / kCyclesPerSecond;
  // The first event of a message sets its 64-bit start time, at bytes 3 to 10, and so has a delta
  // of 0 itself. Flags and count stay 0 until take() fills them in.
  if (count_ == 0) {
    constexpr std::size_t kHead = 11;  // type, flags, count, the first time
    message_.assign(kHead, 0);
    message_[0] = static_cast<std::uint8_t>(ToPage::sound);
    put64At(message_, 3, micros);
    lastMicros_ = micros;
  }
  const std::uint64_t delta = micros > lastMicros_ ? micros - lastMicros_ : 0;
  // Each event adds nine bytes: the microseconds since the one before, the output and the divisor.
  // The delta is capped at what 32 bits hold, about 71 minutes.
  put32(message_, static_cast<std::uint32_t>(std::min<std::uint64_t>(delta, UINT32_MAX)));
  message_.push_back(static_cast<std::uint8_t>(event.output));
  put32(message_, event.divisor);
  // Keeps the time from running backwards: an event earlier than the last gets a delta of 0 and
  // does not move the mark.
  lastMicros_ = std::max(lastMicros_, micros);
  ++count_;
}

// With no events the restart mark is kept for the message that does go out. The swap leaves
// message_ empty, and a count of 0 makes the next add() write a new head.
Message SoundEncoder::take() {
  if (count_ == 0) return {};
  message_[1] = restarted_ ? 1 : 0;
  message_[2] = static_cast<std::uint8_t>(count_);
  restarted_ = false;
  count_ = 0;
  Message out;
  out.swap(message_);
  return out;
}

}  // namespace fieldbox::web
