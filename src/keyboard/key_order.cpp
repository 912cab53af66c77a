// KEYORDER lays the lock-key indicators out in a row; JRCLICK switches the
// keyboard click. All column arithmetic is on bytes and wraps.
#include <array>
#include <cstdint>

#include "fieldbox/keyboard.hpp"
#include "fieldbox/platform.hpp"
#include "keyboard/indicator_block.hpp"

namespace fieldbox {

namespace {

// The right edge of right alignment: an 80-column screen, whatever the
// screen's own width.
constexpr std::uint8_t kScreenWidth = 80;

bool endsList(std::uint16_t n) { return n == 0 || n > kIndicatorCount; }

// Places the listed indicators from column c on, up to the first number of
// 0 or above 4.
void placeFrom(std::uint8_t r, std::uint8_t c, const std::array<std::uint16_t, kIndicatorCount>& list,
               std::uint8_t gap) {
  for (const auto n : list) {
    if (endsList(n)) return;
    auto& record = indicatorRecord(n);
    record.row = r;
    record.column = c;
    c = static_cast<std::uint8_t>(c + record.textLength + gap);
  }
}

}  // namespace

void KEYORDER(const Integer& row, Integer& column, const Integer& firstIndicator, const Integer& secondIndicator,
              const Integer& thirdIndicator, const Integer& fourthIndicator, const Integer& gap) {
  const std::array<std::uint16_t, kIndicatorCount> list = {
      static_cast<std::uint16_t>(firstIndicator), static_cast<std::uint16_t>(secondIndicator),
      static_cast<std::uint16_t>(thirdIndicator), static_cast<std::uint16_t>(fourthIndicator)};
  const std::uint8_t width = lowByte(gap);
  const auto r = static_cast<std::uint8_t>(lowByte(row) - 1U);
  auto c = static_cast<std::uint8_t>(lowByte(column) - 1U);
  // A column byte of 0 or 129 to 255 gives a start that is negative as a
  // signed byte: that asks for right alignment.
  if (static_cast<std::int8_t>(c) >= 0) {
    placeFrom(r, c, list, width);
    return;
  }
  c = static_cast<std::uint8_t>(kScreenWidth + width);
  for (const auto n : list) {
    if (n > kIndicatorCount) return;
    if (n == 0) break;
    c = static_cast<std::uint8_t>(c - indicatorRecord(n).textLength - width);
  }
  column = static_cast<Integer>(c);
  placeFrom(r, c, list, width);
}

void JRCLICK(const Integer& clickOn) { platform().keyboardSetKeyclick(lowByte(clickOn) != 0 ? 1 : 0); }

}  // namespace fieldbox
