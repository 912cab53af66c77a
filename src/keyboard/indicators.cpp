// The lock-key indicators: SHOWKEYS draws them when the keyboard flags have
// changed, KEYSTATS switches them on and off, CNFKEYS sets one up, KEYSDATA
// saves and restores the whole block, GETKSTATS reads one key.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

#include "fieldbox/frame.hpp"
#include "fieldbox/keyboard.hpp"
#include "fieldbox/platform.hpp"
#include "fieldbox/screen.hpp"
#include "keyboard/indicator_block.hpp"

namespace fieldbox {

IndicatorBlock indicatorBlock = kIndicatorsAtLoad;

namespace {

constexpr std::uint8_t kAnyShift = 0x03;  // right Shift bit 0, left Shift bit 1
constexpr std::uint8_t kNothingShown = 0xFF;
constexpr std::uint8_t kDisplayOn = 0xFF;
constexpr std::uint8_t kDisableRow = 0xFF;
constexpr std::uint8_t kKeepText = 0xFF;
constexpr std::uint8_t kLastKeyNumber = 8;

// The state bit of each indicator, and whether Shift inverts it: with Shift
// down, Caps Lock and Num Lock show what a key press gives at this moment.
struct IndicatorState {
  std::uint8_t bit;
  bool followsShift;
};
constexpr std::array<IndicatorState, kIndicatorCount> kIndicatorStates = {{
    {0x80, false},  // Insert
    {0x40, true},   // Caps Lock
    {0x20, true},   // Num Lock
    {0x10, false},  // Scroll Lock
}};

std::uint8_t readKeyFlags() { return platform().biosDataByte(kBiosKeyboardFlags); }

bool indicatorOn(std::size_t index, std::uint8_t flags) {
  const auto& state = kIndicatorStates[index];
  const bool on = (flags & state.bit) != 0;
  return state.followsShift && (flags & kAnyShift) != 0 ? !on : on;
}

void drawIndicator(const KeyIndicator& record, bool on) {
  const std::uint16_t position = screenPosition(record.row, record.column);
  // textLength is 0 to 15 as CNFKEYS stores it; a larger one that KEYSDATA
  // loaded from a program's string is cut to the 15 bytes of onText, so
  // neither the text nor the fill in STR is read past its end.
  const std::size_t count = std::min<std::size_t>(record.textLength, record.onText.size());
  if (on) {
    ZAPWRT(position, record.onAttribute, std::span<const char>(record.onText.data(), count));
    return;
  }
  std::fill_n(STR, count, static_cast<char>(record.offChar));
  ZAPWRT(position, record.offAttribute, std::span<const char>(STR, count));
}

}  // namespace

void SHOWKEYS() {
  if (indicatorBlock.displayOn == 0) return;
  // Read once: the keyboard interrupt may change the byte at any moment,
  // and the change test and all four indicators must agree.
  const std::uint8_t flags = readKeyFlags();
  if (flags == indicatorBlock.shownFlags) return;
  indicatorBlock.shownFlags = flags;
  for (std::size_t index = 0; index < kIndicatorCount; ++index) {
    if ((indicatorBlock.enabledMask & (1U << index)) == 0) continue;
    drawIndicator(indicatorBlock.indicators[index], indicatorOn(index, flags));
  }
}

void KEYSTATS(const Integer& displayMode) {
  ZAPINI();
  ZCLRSTRZ();
  indicatorBlock.displayOn = kDisplayOn;
  if (displayMode == 0) {
    SHOWKEYS();
    return;
  }
  if (displayMode == -1) {
    indicatorBlock.displayOn = 0;
    return;
  }
  // A flags byte of exactly 0xFF still matches and draws nothing.
  indicatorBlock.shownFlags = kNothingShown;
  SHOWKEYS();
}

void GETKSTATS(Integer& keyFlags, Integer& keyIsOn) {
  const std::uint8_t flags = readKeyFlags();
  const std::uint8_t keyNumber = lowByte(keyFlags);
  keyFlags = static_cast<Integer>((static_cast<std::uint16_t>(keyFlags) & 0xFF00) | flags);
  // Shifting the byte left by the key number, the last bit out is bit
  // 8 - n; a shift of 0 or past the byte brings out no bit of it.
  const bool on = keyNumber >= 1 && keyNumber <= kLastKeyNumber && ((flags >> (kLastKeyNumber - keyNumber)) & 1) != 0;
  keyIsOn = on ? kTrue : kFalse;
}

void KEYSDATA(String settingsBuffer, const Integer& loadSettings) {
  if (settingsBuffer.size() < kIndicatorBlockSize) return;
  if (loadSettings == 0) {
    std::memcpy(settingsBuffer.data(), &indicatorBlock, kIndicatorBlockSize);
  } else {
    std::memcpy(&indicatorBlock, settingsBuffer.data(), kIndicatorBlockSize);
  }
}

void CNFKEYS(const Integer& row, const Integer& column, ConstString onText, const Integer& onAttribute,
             const Integer& offChar, const Integer& offAttribute, const Integer& indicator) {
  const auto n = static_cast<std::uint16_t>(indicator);
  if (n < 1 || n > kIndicatorCount) return;
  const auto bit = static_cast<std::uint8_t>(1U << (n - 1U));
  if (lowByte(row) == kDisableRow) {
    indicatorBlock.enabledMask = static_cast<std::uint8_t>(indicatorBlock.enabledMask & ~bit);
    return;
  }
  if (onText.empty()) return;
  auto& record = indicatorRecord(n);
  record.onAttribute = lowByte(onAttribute);
  record.row = static_cast<std::uint8_t>(lowByte(row) - 1U);
  record.column = static_cast<std::uint8_t>(lowByte(column) - 1U);
  // The length's low byte: 255 keeps the old text and length. Any other
  // is at most 255, so the copy below never passes the caller's text.
  const auto length = static_cast<std::uint8_t>(onText.size() & 0xFF);
  if (length != kKeepText) {
    const auto kept = std::min<std::size_t>(length, record.onText.size());
    record.textLength = static_cast<std::uint8_t>(kept);
    std::copy_n(onText.begin(), kept, record.onText.begin());
  }
  record.offChar = lowByte(offChar);
  record.offAttribute = lowByte(offAttribute);
  indicatorBlock.enabledMask = static_cast<std::uint8_t>(indicatorBlock.enabledMask | bit);
}

}  // namespace fieldbox
