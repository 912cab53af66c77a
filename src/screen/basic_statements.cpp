// LOCATE, PRINT and CLS over the platform in force, for the C++ and C
// bindings alike.
#include <cstring>
#include <string>

#include "fieldbox/basic.hpp"
#include "fieldbox/c/basic.h"
#include "fieldbox/platform.hpp"
#include "fieldbox/screen.hpp"

namespace fieldbox::basic {

namespace {

// The rows of every text mode the library draws in.
constexpr std::uint8_t kTextRows = 25;

std::uint8_t fromOne(Integer value) { return static_cast<std::uint8_t>(lowByte(value) - 1U); }

}  // namespace

void locate(Integer row, Integer column) {
  Platform& pc = platform();
  pc.videoSetCursorPosition(pc.videoGetCurrentMode().activePage, fromOne(row), fromOne(column));
}

void print(Integer row, Integer column, std::string_view text, Integer attribute) {
  ZAPINI();
  ZAPWRT(screenPosition(fromOne(row), fromOne(column)), lowByte(attribute), text);
}

void cls(Integer attribute) {
  const std::uint8_t columns = platform().videoGetCurrentMode().columns;
  const std::string blank(columns, ' ');
  for (Integer row = 1; row <= kTextRows; ++row) print(row, 1, blank, attribute);
  locate(1, 1);
}

}  // namespace fieldbox::basic

extern "C" {

void fieldbox_locate(int16_t row, int16_t column) { fieldbox::basic::locate(row, column); }

void fieldbox_print(int16_t row, int16_t column, const char* text, int16_t attribute) {
  if (text == nullptr) return;
  fieldbox::basic::print(row, column, {text, std::strlen(text)}, attribute);
}

void fieldbox_cls(int16_t attribute) { fieldbox::basic::cls(attribute); }

}  // extern "C"
