// CNFGSD and the field editor's settings record.
#include <cstdint>

#include "fieldbox/editor.hpp"

namespace fieldbox {

FieldEditorSettings fieldEditorSettings = kFieldEditorSettingsAtLoad;

namespace {

constexpr std::uint16_t kLowByte = 0x00FF;
constexpr std::uint16_t kHighByte = 0xFF00;

// A cursor shape of 0 (lines 0 to 0) is taken as "no change", so it can
// never be set; the shapes a program wants always end on a later line.
void shape(Integer& argument, std::uint16_t& setting) {
  if (argument != 0) setting = static_cast<std::uint16_t>(argument);
  argument = static_cast<Integer>(setting);
}

}  // namespace

void CNFGSD(Integer& overwriteCursor, Integer& insertCursor, Integer& fillChar, Integer& tabSpaces,
            ConstString brackets) {
  FieldEditorSettings& s = fieldEditorSettings;
  // Each argument is read when its turn comes, so a variable passed twice
  // sees the setting already written back into it.
  shape(insertCursor, s.insertCursor);
  shape(overwriteCursor, s.overwriteCursor);

  const auto fill = static_cast<std::uint16_t>(fillChar);
  if (fill != 0) s.fillChar = static_cast<std::uint8_t>(fill & kLowByte);
  fillChar = static_cast<Integer>((fill & kHighByte) | s.fillChar);

  if (tabSpaces >= 0 && tabSpaces <= static_cast<Integer>(kLongestTab)) {
    s.tabSpaces = static_cast<std::uint16_t>(tabSpaces);
  }
  tabSpaces = static_cast<Integer>(s.tabSpaces);

  if (brackets.empty()) return;
  s.leftBracket = static_cast<std::uint8_t>(brackets[0]);
  s.rightBracket = static_cast<std::uint8_t>(brackets.size() >= 2 ? brackets[1] : brackets[0]);
}

}  // namespace fieldbox
