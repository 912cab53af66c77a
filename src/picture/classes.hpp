// The items of a template's body and the two class tables, inline for the
// routines that read a template item by item and test each class code.
#ifndef FIELDBOX_SRC_PICTURE_CLASSES_HPP
#define FIELDBOX_SRC_PICTURE_CLASSES_HPP

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "fieldbox/picture.hpp"

namespace fieldbox::detail::picture {

struct BodyItem {
  std::uint8_t character;
  std::uint8_t count;  // positions it stands for
  std::uint8_t size;   // bytes it takes
};

// The item at offset, or none at the body's end. A run item that the end
// cuts short (a 0x1B among the last two bytes, as when a program keeps too
// few bytes of a template) describes nothing: its count or its character
// would lie outside the string.
inline std::optional<BodyItem> readItem(ConstString body, std::size_t offset) {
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

inline constexpr std::array<CharacterClass, 9> kGeneralClasses{{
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
inline constexpr std::array<CharacterClass, 5> kNumericClasses{{
    {'9', Conversion::none, kDigits},
    {'$', Conversion::none, kDigits | kSigns},
    {'*', Conversion::none, kDigits | kSigns},
    {'#', Conversion::none, kDigits | kSigns},
    {'E', Conversion::capital, kDigits | kSigns | kExponents},
}};

inline constexpr std::uint8_t kGeneralDefault = 'X';
inline constexpr std::uint8_t kNumericDefault = '9';

// Each byte's place in a class table, plus one, or 0 for a literal: the
// tables searched once, when the library is built, so that the test of a
// template character is one look-up.
template <std::size_t N>
constexpr std::array<std::uint8_t, 256> placesOf(const std::array<CharacterClass, N>& classes) {
  std::array<std::uint8_t, 256> places{};
  for (std::size_t i = N; i-- > 0;) places[classes[i].code] = static_cast<std::uint8_t>(i + 1);
  return places;
}

inline constexpr std::array<std::uint8_t, 256> kGeneralPlaces = placesOf(kGeneralClasses);
inline constexpr std::array<std::uint8_t, 256> kNumericPlaces = placesOf(kNumericClasses);

// The class of a template character in the general or the numeric table,
// or none for a literal.
inline const CharacterClass* findClass(std::uint8_t templateChar, bool numeric) {
  const std::uint8_t place = numeric ? kNumericPlaces[templateChar] : kGeneralPlaces[templateChar];
  if (place == 0) return nullptr;
  return numeric ? &kNumericClasses[place - 1] : &kGeneralClasses[place - 1];
}

inline bool isGeneralClassCode(std::uint8_t templateChar) { return kGeneralPlaces[templateChar] != 0; }

}  // namespace fieldbox::detail::picture

#endif  // FIELDBOX_SRC_PICTURE_CLASSES_HPP
