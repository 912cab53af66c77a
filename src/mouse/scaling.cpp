// Scaling between cells and driver coordinates by the current video mode.
// The mode is asked for at every lookup and never cached.
#include <cstdint>
#include <span>

#include "fieldbox/mouse.hpp"
#include "fieldbox/platform.hpp"

namespace fieldbox {

namespace {

std::uint8_t scaleForMode(std::span<const std::uint8_t, 8> table) {
  const std::uint8_t mode = platform().videoGetCurrentMode().mode;
  return mode < table.size() ? table[mode] : std::uint8_t{1};
}

std::uint16_t scaled(std::uint16_t cell, std::span<const std::uint8_t, 8> table) {
  return static_cast<std::uint16_t>(cell * scaleForMode(table));
}

// No scale is 0. A coordinate of 0 is cell 0 in every mode, without asking
// for the mode.
std::uint16_t unscaled(std::uint16_t coordinate, std::span<const std::uint8_t, 8> table) {
  if (coordinate == 0) return 0;
  return static_cast<std::uint16_t>(coordinate / scaleForMode(table));
}

}  // namespace

MousePoint VIRTUALM(std::uint16_t column, std::uint16_t row) {
  const auto x = scaled(column, kColumnScale);
  return {x, scaled(row, kRowScale)};
}

MouseCell CURSORM(std::uint16_t x, std::uint16_t y) {
  const auto column = unscaled(x, kColumnScale);
  return {column, unscaled(y, kRowScale)};
}

void XBOUNDM(std::uint16_t left, std::uint16_t right) {
  const auto low = scaled(left, kColumnScale);
  platform().mouseSetHorizontalRange(low, scaled(right, kColumnScale));
}

void YBOUNDM(std::uint16_t top, std::uint16_t bottom) {
  const auto low = scaled(top, kRowScale);
  platform().mouseSetVerticalRange(low, scaled(bottom, kRowScale));
}

}  // namespace fieldbox
