// LOCATE, PRINT, CLS and INKEY$ over the platform in force, for the C++ and
// C bindings alike.
#include <cstring>
#include <string>

#include "fieldbox/basic.hpp"
#include "fieldbox/c/basic.h"
#include "fieldbox/platform.hpp"
#include "fieldbox/screen.hpp"

namespace fieldbox::basic {

namespace {

// The rows of every text mode the library draws in.
constexpr int kTextRows = 25;

// Turns a row or column counted from 1 into a byte counted from 0, modulo 256: 1 gives 0, 25 gives
// 24, and 0 wraps to 255. Subtracting as unsigned keeps even the lowest int from overflowing.
std::uint8_t fromOne(int value) { return static_cast<std::uint8_t>((static_cast<unsigned>(value) - 1U) & 0xFF); }

// The scan code fills the high byte: 0x1E with character 0x61 packs to 0x1E61.
int packed(Keystroke key) { return key.scanCode << 8 | key.character; }

}  // namespace

void locate(int row, int column) {
  Platform& pc = platform();
  pc.videoSetCursorPosition(pc.videoGetCurrentMode().activePage, fromOne(row), fromOne(column));
}

// ZAPINI must come first, since it sets the segment and wait flag that ZAPWRT writes by. The
// cursor stays put, and text longer than the row runs on into the next.
void print(int row, int column, std::string_view text, int attribute) {
  ZAPINI();
  ZAPWRT(screenPosition(fromOne(row), fromOne(column)), static_cast<std::uint8_t>(attribute & 0xFF), text);
}

// A mode reporting 0 columns makes the blank row empty, so nothing is written and only the cursor
// moves.
void cls(int attribute) {
  const std::uint8_t columns = platform().videoGetCurrentMode().columns;
  const std::string blank(columns, ' ');
  for (int row = 1; row <= kTextRows; ++row) print(row, 1, blank, attribute);
  locate(1, 1);
}

// The read happens only after the check reports a key, so no waiting key gives nullopt.
std::optional<Keystroke> inkey() {
  Platform& pc = platform();
  if (!pc.keyboardCheckKeystroke().available) return std::nullopt;
  return pc.keyboardReadKeystroke();
}

Keystroke waitKey() { return platform().keyboardReadKeystroke(); }

}  // namespace fieldbox::basic

extern "C" {

void fieldbox_locate(int row, int column) { fieldbox::basic::locate(row, column); }

void fieldbox_print(int row, int column, const char* text, int attribute) {
  if (text == nullptr) return;
  fieldbox::basic::print(row, column, {text, std::strlen(text)}, attribute);
}

void fieldbox_print_n(int row, int column, const char* text, size_t length, int attribute) {
  if (text == nullptr) return;
  fieldbox::basic::print(row, column, {text, length}, attribute);
}

void fieldbox_cls(int attribute) { fieldbox::basic::cls(attribute); }

int fieldbox_inkey(void) {
  const std::optional<fieldbox::Keystroke> key = fieldbox::basic::inkey();
  // A keystroke of zeros packs to 0, so no key needs -1.
  return key ? fieldbox::basic::packed(*key) : -1;
}

int fieldbox_wait_key(void) { return fieldbox::basic::packed(fieldbox::basic::waitKey()); }

}  // extern "C"
