// The emulated display adapter.
//
// Status register, port 3DAh (read):
//   bit 0  1 while the display is in a retrace, horizontal or vertical
//   bit 3  1 during the vertical retrace
//   other bits read as 0
//
// The timing model is a colour graphics adapter seen from a program that
// does nothing but poll the register: every read advances the clock one
// tick. A scan line lasts kTicksPerLine ticks and ends in its horizontal
// retrace; a frame is kLinesPerFrame lines, the last of which are the
// vertical retrace. Any wait for either retrace, or for its end, therefore
// ends within one frame of reads.
#include "fieldbox/emulated/video.hpp"

#include <algorithm>
#include <chrono>
#include <utility>

#include "fieldbox/emulated_pc.hpp"

namespace fieldbox {

namespace {

constexpr std::uint64_t kTicksPerLine = 16;
constexpr std::uint64_t kHorizontalRetraceTicks = 3;
constexpr std::uint64_t kVisibleLines = 200;
constexpr std::uint64_t kLinesPerFrame = 262;
constexpr std::uint64_t kNanosecondsPerTick = 63'556 / kTicksPerLine;

// BIOS data area words the mode set also keeps, beside those in platform.hpp.
constexpr std::uint16_t kBiosCrtcPort = 0x63;
constexpr std::uint16_t kBiosRowsMinusOne = 0x84;
constexpr std::uint16_t kCrtcColour = 0x3D4;
constexpr std::uint16_t kCrtcMonochrome = 0x3B4;

constexpr std::uint8_t kPageCount = 8;
constexpr std::uint8_t kBlankAttribute = 0x07;

struct ModeRow {
  std::uint8_t columns;
  std::uint16_t pageSize;
  bool text;
  std::uint16_t cursorShape;  // start line in the high byte
};

// Modes 0 to 7 as the BIOS sets them up.
constexpr std::array<ModeRow, 8> kModes = {{
    {40, 0x0800, true, 0x0607},   // 0: 40 x 25 text, colour burst off
    {40, 0x0800, true, 0x0607},   // 1: 40 x 25 text
    {80, 0x1000, true, 0x0607},   // 2: 80 x 25 text, colour burst off
    {80, 0x1000, true, 0x0607},   // 3: 80 x 25 text
    {40, 0x4000, false, 0x0607},  // 4: 320 x 200 graphics, 4 colours
    {40, 0x4000, false, 0x0607},  // 5: 320 x 200 graphics, colour burst off
    {80, 0x4000, false, 0x0607},  // 6: 640 x 200 graphics, 2 colours
    {80, 0x1000, true, 0x0B0C},   // 7: 80 x 25 monochrome text
}};

}  // namespace

Video::Video(BiosDataArea& bios) : bios_(bios) {
  setAdapter(adapter_);
  setMode(3);
}

// --- BIOS services -------------------------------------------------------------

void Video::setCursorShape(std::uint8_t startLine, std::uint8_t endLine) {
  bios_.setWord(kBiosCursorShape, wordOf(startLine, endLine));
}

void Video::setCursorPosition(std::uint8_t page, std::uint8_t row, std::uint8_t column) {
  if (page >= kPageCount) return;
  bios_.setWord(static_cast<std::uint16_t>(kBiosCursorPositions + page * 2), screenPosition(row, column));
}

CursorInfo Video::cursor(std::uint8_t page) const {
  const std::uint16_t shape = bios_.word(kBiosCursorShape);
  CursorInfo info;
  info.startLine = highByte(shape);
  info.endLine = lowByte(shape);
  if (page < kPageCount) {
    const std::uint16_t position = bios_.word(static_cast<std::uint16_t>(kBiosCursorPositions + page * 2));
    info.row = highByte(position);
    info.column = lowByte(position);
  }
  return info;
}

VideoModeInfo Video::currentMode() const { return {mode(), columns(), activePage()}; }

// An EGA or VGA answers function 12h/10h with its mode byte and memory size;
// any other adapter leaves the preset registers as they were.
EgaInformation Video::egaInformation(EgaInformation preset) const {
  constexpr std::uint8_t kMemory256K = 0x03;
  switch (adapter_.kind) {
    case AdapterKind::egaOnly: return {static_cast<std::uint8_t>(adapter_.egaMonochrome ? 1 : 0), kMemory256K};
    case AdapterKind::displayCombination:
      if (adapter_.displayCode == kDisplayEgaColour || adapter_.displayCode == kDisplayEgaMono ||
          adapter_.displayCode == kDisplayVgaMono || adapter_.displayCode == kDisplayVgaColour) {
        return {static_cast<std::uint8_t>(adapter_.displayCode & 1), kMemory256K};
      }
      return preset;
    case AdapterKind::equipmentListOnly: return preset;
  }
  return preset;
}

// Where function 1Ah is missing, AL comes back as it went in (00h).
DisplayCombination Video::displayCombination() const {
  if (adapter_.kind != AdapterKind::displayCombination) return {};
  return {kDisplayCombinationExists, adapter_.displayCode, 0};
}

std::span<std::uint8_t> Video::memory(std::uint16_t segment) {
  std::uint8_t* bytes = backing(segment);
  return bytes == nullptr ? std::span<std::uint8_t>{} : std::span<std::uint8_t>{bytes, kScreenMemorySize};
}

std::span<const std::uint8_t> Video::memory(std::uint16_t segment) const {
  const std::uint8_t* bytes = backing(segment);
  return bytes == nullptr ? std::span<const std::uint8_t>{} : std::span<const std::uint8_t>{bytes, kScreenMemorySize};
}

std::uint8_t Video::readStatus() {
  ++statusReads_;
  std::uint8_t value = 0;
  if (statusScript_.empty()) {
    value = timedStatus();
  } else {
    value = statusScript_[scriptPosition_];
    scriptPosition_ = (scriptPosition_ + 1) % statusScript_.size();
  }
  ++clock_;
  if (statusObserver_) statusObserver_(value);
  return value;
}

// --- test controls ----------------------------------------------------------

void Video::setMode(std::uint8_t requested) {
  constexpr std::uint8_t kKeepMemory = 0x80;
  const auto mode = static_cast<std::uint8_t>(requested & ~kKeepMemory);
  if (mode >= kModes.size()) return;
  const ModeRow& row = kModes[mode];

  bios_.setByte(kBiosVideoMode, mode);
  bios_.setWord(kBiosScreenColumns, row.columns);
  bios_.setWord(kBiosPageSize, row.pageSize);
  bios_.setWord(kBiosActivePageOffset, 0);
  for (std::uint8_t page = 0; page < kPageCount; ++page) setCursorPosition(page, 0, 0);
  bios_.setWord(kBiosCursorShape, row.cursorShape);
  bios_.setByte(kBiosActivePage, 0);
  bios_.setWord(kBiosCrtcPort, mode == 7 ? kCrtcMonochrome : kCrtcColour);
  bios_.setByte(kBiosRowsMinusOne, static_cast<std::uint8_t>(rows() - 1));

  if ((requested & kKeepMemory) != 0) return;
  if (row.text) {
    fill({' ', kBlankAttribute});
  } else {
    std::fill(colour_.begin(), colour_.end(), std::uint8_t{0});
  }
}

void Video::setActivePage(std::uint8_t page) {
  if (page >= pageCount()) return;
  bios_.setByte(kBiosActivePage, page);
  bios_.setWord(kBiosActivePageOffset, pageOffset(page));
}

std::uint8_t Video::mode() const { return bios_.byte(kBiosVideoMode); }
std::uint8_t Video::columns() const { return bios_.byte(kBiosScreenColumns); }
std::uint8_t Video::activePage() const { return bios_.byte(kBiosActivePage); }
std::uint8_t Video::pageCount() const { return textMode() ? kPageCount : 1; }
bool Video::textMode() const { return mode() < kModes.size() && kModes[mode()].text; }
std::uint16_t Video::textSegment() const { return mode() == 7 ? kMonochromeSegment : kColourSegment; }
std::uint16_t Video::pageSize() const { return bios_.word(kBiosPageSize); }
std::uint16_t Video::pageOffset(std::uint8_t page) const { return static_cast<std::uint16_t>(page * pageSize()); }

// The active page starts where 0040:004E says, as the screen writer finds it.
Video::Cell Video::cell(std::uint8_t row, std::uint8_t column) const {
  return cellAt(static_cast<std::uint16_t>(bios_.word(kBiosActivePageOffset) + (row * columns() + column) * 2));
}

Video::Cell Video::cellOnPage(std::uint8_t page, std::uint8_t row, std::uint8_t column) const {
  return cellAt(static_cast<std::uint16_t>(pageOffset(page) + (row * columns() + column) * 2));
}

Video::Cell Video::cellAt(std::uint16_t offset) const {
  const std::span<const std::uint8_t> bytes = memory(textSegment());
  const auto at = [&](std::uint16_t i) { return i < bytes.size() ? bytes[i] : std::uint8_t{0}; };
  return {at(offset), at(static_cast<std::uint16_t>(offset + 1))};
}

void Video::putCell(std::uint8_t row, std::uint8_t column, Cell value) {
  const auto offset = static_cast<std::uint16_t>(bios_.word(kBiosActivePageOffset) + (row * columns() + column) * 2);
  const std::span<std::uint8_t> bytes = memory(textSegment());
  if (offset < bytes.size()) bytes[offset] = value.character;
  const auto next = static_cast<std::uint16_t>(offset + 1);
  if (next < bytes.size()) bytes[next] = value.attribute;
}

void Video::fill(Cell value) {
  const std::span<std::uint8_t> bytes = memory(textSegment());
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    bytes[i] = value.character;
    bytes[i + 1] = value.attribute;
  }
}

void Video::setAdapter(const Adapter& next) {
  adapter_ = next;
  std::uint8_t videoBits = next.equipmentVideoBits;
  if (next.kind == AdapterKind::displayCombination) videoBits = (next.displayCode & 1) != 0 ? 3 : 2;
  if (next.kind == AdapterKind::egaOnly) videoBits = next.egaMonochrome ? 3 : 2;
  const auto equipment =
      static_cast<std::uint16_t>((bios_.word(kBiosEquipmentList) & ~kEquipmentVideoMask) | ((videoBits & 3) << 4));
  bios_.setWord(kBiosEquipmentList, equipment);
}

void Video::scriptStatus(std::uint8_t value) { scriptStatus(std::vector<std::uint8_t>{value}); }

void Video::scriptStatus(std::vector<std::uint8_t> sequence) {
  statusScript_ = std::move(sequence);
  scriptPosition_ = 0;
}

void Video::useStatusTiming() {
  statusScript_.clear();
  scriptPosition_ = 0;
  hostPaced_ = false;
}

void Video::useHostPacedStatus() {
  useStatusTiming();
  hostPaced_ = true;
}

// --- private ----------------------------------------------------------------

std::uint8_t* Video::backing(std::uint16_t segment) {
  if (segment == kMonochromeSegment) return monochrome_.data();
  if (segment == kColourSegment) return colour_.data();
  return nullptr;
}

const std::uint8_t* Video::backing(std::uint16_t segment) const {
  if (segment == kMonochromeSegment) return monochrome_.data();
  if (segment == kColourSegment) return colour_.data();
  return nullptr;
}

std::uint8_t Video::timedStatus() const {
  // The colour adapter draws 262 lines of 63.5 microseconds a frame; in the
  // host-paced model one tick lasts a sixteenth of a line.
  const std::uint64_t now = hostPaced_
                                ? static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                                 std::chrono::steady_clock::now().time_since_epoch())
                                                                 .count()) /
                                      kNanosecondsPerTick
                                : clock_;
  const std::uint64_t line = (now / kTicksPerLine) % kLinesPerFrame;
  if (line >= kVisibleLines) return kStatusRetrace | kStatusVerticalRetrace;
  const std::uint64_t tick = now % kTicksPerLine;
  return tick >= kTicksPerLine - kHorizontalRetraceTicks ? kStatusRetrace : std::uint8_t{0};
}

// --- EmulatedPc's video services ----------------------------------------------

void EmulatedPc::videoSetCursorShape(std::uint8_t startLine, std::uint8_t endLine) {
  video_.setCursorShape(startLine, endLine);
  screenTouched();
}
void EmulatedPc::videoSetCursorPosition(std::uint8_t page, std::uint8_t row, std::uint8_t column) {
  video_.setCursorPosition(page, row, column);
  screenTouched();
}
CursorInfo EmulatedPc::videoGetCursorPositionAndShape(std::uint8_t page) { return video_.cursor(page); }
VideoModeInfo EmulatedPc::videoGetCurrentMode() { return video_.currentMode(); }
EgaInformation EmulatedPc::videoGetEgaInformation(EgaInformation preset) { return video_.egaInformation(preset); }
DisplayCombination EmulatedPc::videoGetDisplayCombination() { return video_.displayCombination(); }
std::span<std::uint8_t> EmulatedPc::screenMemory(std::uint16_t segment) {
  // The caller is about to write: a host shows the result at its next pump.
  screenTouched();
  return video_.memory(segment);
}

}  // namespace fieldbox
