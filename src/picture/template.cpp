// Reading templates: the items of a body, the template character of a
// position, the class tables and the class test of a typed character.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "fieldbox/frame.hpp"
#include "fieldbox/picture.hpp"
#include "fieldbox/text.hpp"
#include "picture/count_word.hpp"

namespace fieldbox {

namespace {

struct BodyItem {
  std::uint8_t character;
  std::uint8_t count;  // positions it stands for
  std::uint8_t size;   // bytes it takes
};

// The item at offset, or none at the body's end. A run item that the end
// cuts short (a 0x1B among the last two bytes, as when a program keeps too
// few bytes of a template) describes nothing: its count or its character
// would lie outside the string.
std::optional<BodyItem> readItem(ConstString body, std::size_t offset) {
  if (offset >= body.size()) return std::nullopt;
  const auto first = static_cast<std::uint8_t>(body[offset]);
  if (first != kRunMark) return BodyItem{first, 1, 1};
  if (body.size() - offset < 3) return std::nullopt;
  return BodyItem{static_cast<std::uint8_t>(body[offset + 2]), static_cast<std::uint8_t>(body[offset + 1]), 3};
}

// What a class accepts, tested on the character after its conversion.
enum Accepts : std::uint8_t {
  kDigits = 0x01,
  kSigns = 0x02,      // "+" and "-"
  kExponents = 0x04,  // "E" and "D"
  kCapitals = 0x08,
  kSmalls = 0x10,
  kYesNo = 0x20,      // "Y" and "N"
  kPrintable = 0x40,  // 0x20 to 0x7E
  kLetters = kCapitals | kSmalls,
};

enum class Conversion : std::uint8_t { none, capital, small };

struct CharacterClass {
  std::uint8_t code;
  Conversion conversion;
  std::uint8_t accepts;
};

struct ClassTable {
  std::span<const CharacterClass> classes;  // in the order of search
  std::uint8_t defaultChar;                 // of the positions past the body
};

constexpr std::array<CharacterClass, 9> kGeneralClasses{{
    {'9', Conversion::none, kDigits},
    {'#', Conversion::none, kDigits | kSigns},
    {'E', Conversion::capital, kDigits | kSigns | kExponents},
    {'A', Conversion::none, kLetters},
    {'B', Conversion::capital, kYesNo},
    {'N', Conversion::none, kDigits | kLetters},
    {'X', Conversion::none, kPrintable},
    {'U', Conversion::capital, kCapitals},
    {'L', Conversion::small, kSmalls},
}};

// A numeric field has no letter classes; "$" and "*" are sign-and-digit
// positions that the layout of the number fills from the left.
constexpr std::array<CharacterClass, 5> kNumericClasses{{
    {'9', Conversion::none, kDigits},
    {'$', Conversion::none, kDigits | kSigns},
    {'*', Conversion::none, kDigits | kSigns},
    {'#', Conversion::none, kDigits | kSigns},
    {'E', Conversion::capital, kDigits | kSigns | kExponents},
}};

ClassTable tableInForce() {
  if (ACTIVET == 0) return {kGeneralClasses, 'X'};
  return {kNumericClasses, '9'};
}

const CharacterClass* findClass(std::uint8_t templateChar) {
  for (const CharacterClass& c : tableInForce().classes) {
    if (c.code == templateChar) return &c;
  }
  return nullptr;
}

bool within(std::uint8_t c, char low, char high) {
  return c >= static_cast<std::uint8_t>(low) && c <= static_cast<std::uint8_t>(high);
}

bool inSet(std::uint8_t c, std::uint8_t accepts) {
  return ((accepts & kDigits) != 0 && within(c, '0', '9')) || ((accepts & kSigns) != 0 && (c == '+' || c == '-')) ||
         ((accepts & kExponents) != 0 && (c == 'E' || c == 'D')) ||
         ((accepts & kCapitals) != 0 && within(c, 'A', 'Z')) || ((accepts & kSmalls) != 0 && within(c, 'a', 'z')) ||
         ((accepts & kYesNo) != 0 && (c == 'Y' || c == 'N')) || ((accepts & kPrintable) != 0 && within(c, ' ', '~'));
}

}  // namespace

std::uint8_t templateOptions(ConstString fieldTemplate) {
  return fieldTemplate.empty() ? std::uint8_t{0} : static_cast<std::uint8_t>(fieldTemplate[0]);
}

ConstString templateBody(ConstString fieldTemplate) {
  return fieldTemplate.empty() ? fieldTemplate : fieldTemplate.subspan(1);
}

void PICTURELEN(ConstString fieldTemplate, Integer& positionCount) {
  const ConstString body = templateBody(fieldTemplate);
  std::size_t count = 0;
  std::size_t offset = 0;
  while (const auto item = readItem(body, offset)) {
    count += item->count;
    offset += item->size;
  }
  positionCount = countWord(count);
}

std::uint8_t GETMASKC(ConstString templateBody, std::size_t position) {
  // Counted in the width of a string index, so that no position wraps onto
  // one near the start.
  std::size_t count = 0;
  std::size_t offset = 0;
  while (const auto item = readItem(templateBody, offset)) {
    count += item->count;
    if (count > position) return item->character;
    offset += item->size;
  }
  return tableInForce().defaultChar;
}

bool CHKTEMP(std::uint8_t templateChar) { return findClass(templateChar) != nullptr; }

ClassTest TESTCHAR(std::uint8_t templateChar, std::uint8_t character) {
  const CharacterClass* c = findClass(templateChar);
  if (c == nullptr) return {false, character};
  switch (c->conversion) {
    case Conversion::none: break;
    case Conversion::capital: character = XUPCASEX(character); break;
    case Conversion::small: character = XLOCASEX(character); break;
  }
  return {inSet(character, c->accepts), character};
}

PositionTest testPosition(ConstString templateBody, std::size_t position) {
  const std::uint8_t templateChar = GETMASKC(templateBody, position);
  return {templateChar, CHKTEMP(templateChar)};
}

bool TemplateWalker::atEnd() {
  // Run items of count 0 describe nothing and are passed over.
  while (left_ == 0) {
    const auto item = readItem(body_, offset_);
    if (!item) return true;
    offset_ += item->size;
    left_ = item->count;
    character_ = item->character;
  }
  return false;
}

std::uint8_t TemplateWalker::next() {
  if (atEnd()) return tableInForce().defaultChar;
  --left_;
  return character_;
}

}  // namespace fieldbox
