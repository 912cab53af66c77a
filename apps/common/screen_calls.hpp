// The few screen calls the terminal programs make as a ported BASIC program
// would: LOCATE, text straight into screen memory, and the frame they share
// of a title bar with the lock-key indicators and a help bar.
#ifndef FIELDBOX_APPS_COMMON_SCREEN_CALLS_HPP
#define FIELDBOX_APPS_COMMON_SCREEN_CALLS_HPP

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "fieldbox/fieldbox.hpp"

namespace apps {

using fieldbox::Integer;

inline constexpr Integer kBarAttribute = 0x70;     // black on grey
inline constexpr Integer kScreenAttribute = 0x17;  // grey on blue
inline constexpr Integer kOnAttribute = 0x2F;      // white on green

// LOCATE row, column (from 1).
inline void locate(int row, int column) {
  fieldbox::basic::locate(static_cast<Integer>(row), static_cast<Integer>(column));
}

// Text at row, column (from 1) in an attribute, straight into screen memory.
inline void put(int row, int column, std::string_view text, Integer attribute) {
  fieldbox::basic::print(static_cast<Integer>(row), static_cast<Integer>(column), text, attribute);
}

// A text padded or cut to width, so that a shorter value wipes a longer one.
inline std::string fit(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

// The whole screen in its colours, the title bar on row 1 with the four
// lock-key indicators restyled and right-aligned at its end, and the help
// on row 25.
inline void drawFrame(std::string_view title, std::string_view help) {
  for (int row = 1; row <= 25; ++row) {
    put(row, 1, std::string(80, ' '), row == 1 || row == 25 ? kBarAttribute : kScreenAttribute);
  }
  put(1, 2, title, kBarAttribute);
  put(25, 2, help, kBarAttribute);
  const std::array<std::string_view, 4> texts = {" INS ", " CAPS ", " NUM ", " SCRL "};
  for (Integer indicator = 1; indicator <= 4; ++indicator) {
    const std::string_view text = texts[static_cast<std::size_t>(indicator - 1)];
    fieldbox::CNFKEYS(1, 1, {text.data(), text.size()}, kOnAttribute, ' ', kBarAttribute, indicator);
  }
  Integer column = 0;
  fieldbox::KEYORDER(1, column, 1, 2, 3, 4, 1);
  fieldbox::KEYSTATS(1);
}

}  // namespace apps

#endif  // FIELDBOX_APPS_COMMON_SCREEN_CALLS_HPP
