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

// The caller's variables, read where the routine reads them: arguments
// come by reference and a program may pass one variable for several of
// them (the start column as the gap, say). Right alignment writes the
// column before the indicators are placed, so every later read of such a
// variable sees the new value, as it did under BASIC.
struct Arguments {
  const std::array<const Integer*, kIndicatorCount> list;
  const Integer& gap;

  std::uint16_t indicator(std::size_t i) const { return static_cast<std::uint16_t>(*list[i]); }
  std::uint8_t width() const { return lowByte(gap); }
};

// Places the listed indicators from column c on, up to the first number of
// 0 or above 4.
void placeFrom(std::uint8_t r, std::uint8_t c, const Arguments& arguments) {
  for (std::size_t i = 0; i < kIndicatorCount; ++i) {
    const std::uint16_t n = arguments.indicator(i);
    if (endsList(n)) return;
    auto& record = indicatorRecord(n);
    record.row = r;
    record.column = c;
    c = static_cast<std::uint8_t>(c + record.textLength + arguments.width());
  }
}

}  // namespace

void KEYORDER(const Integer& row, Integer& column, const Integer& firstIndicator, const Integer& secondIndicator,
              const Integer& thirdIndicator, const Integer& fourthIndicator, const Integer& gap) {
  const Arguments arguments{{&firstIndicator, &secondIndicator, &thirdIndicator, &fourthIndicator}, gap};
  const auto r = static_cast<std::uint8_t>(lowByte(row) - 1U);
  auto c = static_cast<std::uint8_t>(lowByte(column) - 1U);
  // A column byte of 0 or 129 to 255 gives a start that is negative as a
  // signed byte: that asks for right alignment.
  if (static_cast<std::int8_t>(c) >= 0) {
    placeFrom(r, c, arguments);
    return;
  }
  c = static_cast<std::uint8_t>(kScreenWidth + arguments.width());
  for (std::size_t i = 0; i < kIndicatorCount; ++i) {
    const std::uint16_t n = arguments.indicator(i);
    if (n > kIndicatorCount) return;
    if (n == 0) break;
    c = static_cast<std::uint8_t>(c - indicatorRecord(n).textLength - arguments.width());
  }
  column = static_cast<Integer>(c);
  placeFrom(r, c, arguments);
}

void JRCLICK(const Integer& clickOn) { platform().keyboardSetKeyclick(lowByte(clickOn) != 0 ? 1 : 0); }

}  // namespace fieldbox
