// Reading templates: the template character of a position, the class-code
// test and the class test of a typed character. The classes that convert
// case do it by the rules of XUPCASEX and XLOCASEX, inline.
#include <cstddef>
#include <cstdint>

#include "fieldbox/frame.hpp"
#include "fieldbox/picture.hpp"
#include "picture/classes.hpp"
#include "picture/count_word.hpp"
#include "text/letters.hpp"

namespace fieldbox {

namespace {

using detail::picture::CharacterClass;
using detail::picture::Conversion;
using detail::picture::readItem;

// Decodes a template's body item by item, to count its positions, find the character at one of
// them or hand them out in order, and tests characters against the class table that ACTIVET
// selects. ACTIVET is read afresh at each test, so a character can change its kind between calls:
// "$" is a class code in the numeric table and a literal in the general one. Past the body, a
// position takes the default of the table in force.
bool numericInForce() { return ACTIVET != 0; }

std::uint8_t defaultInForce() {
  return numericInForce() ? detail::picture::kNumericDefault : detail::picture::kGeneralDefault;
}

bool within(std::uint8_t c, char low, char high) {
  return c >= static_cast<std::uint8_t>(low) && c <= static_cast<std::uint8_t>(high);
}

bool inSet(std::uint8_t c, std::uint8_t accepts) {
  using namespace detail::picture;
  return ((accepts & kDigits) != 0 && within(c, '0', '9')) || ((accepts & kSigns) != 0 && (c == '+' || c == '-')) ||
         ((accepts & kExponents) != 0 && (c == 'E' || c == 'D')) ||
         ((accepts & kCapitals) != 0 && detail::letters::isCapital(c)) ||
         ((accepts & kSmalls) != 0 && detail::letters::isSmall(c)) ||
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
    // With the body 0x1B, 3, "9", "-", position 2 gives "9" since 3 > 2, position 3 gives "-"
    // since 4 > 3, and position 4 gets the default. An item of count 0 can't match, as the sum
    // stays put.
    if (count > position) return item->character;
    offset += item->size;
  }
  return defaultInForce();
}

bool CHKTEMP(std::uint8_t templateChar) {
  return detail::picture::findClass(templateChar, numericInForce()) != nullptr;
}

ClassTest TESTCHAR(std::uint8_t templateChar, std::uint8_t character) {
  const CharacterClass* c = detail::picture::findClass(templateChar, numericInForce());
  // A literal position accepts no character, not even the literal itself.
  if (c == nullptr) return {false, character};
  switch (c->conversion) {
    case Conversion::none: break;
    case Conversion::capital: character = detail::letters::toCapital(character); break;
    case Conversion::small: character = detail::letters::toSmall(character); break;
  }
  // The test sees the converted character, so "a" passes class "U" as "A". A refused character
  // comes back converted too.
  return {inSet(character, c->accepts), character};
}

// Both defaults are class codes in their own tables, so a position past the body always tests as
// input.
PositionTest testPosition(ConstString templateBody, std::size_t position) {
  const std::uint8_t templateChar = GETMASKC(templateBody, position);
  return {templateChar, CHKTEMP(templateChar)};
}

// Loads the next item once the current one is used up, but takes no position, so repeated calls
// are harmless.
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
  if (atEnd()) return defaultInForce();
  --left_;
  return character_;
}

}  // namespace fieldbox
