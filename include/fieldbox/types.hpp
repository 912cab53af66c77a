// The shapes of a BASIC caller's variables, as the routines receive them.
//
// An integer is a signed 16-bit word taken by reference, so that a variable
// passed twice behaves as it does under BASIC. A string is a span over the
// caller's text: its size is the string's length, which no routine changes.
// An array is a span from the first element to use to the array's end.
#ifndef FIELDBOX_TYPES_HPP
#define FIELDBOX_TYPES_HPP

#include <cstdint>
#include <span>

#include "fieldbox/export.h"

FIELDBOX_API_BEGIN
namespace fieldbox {

using Integer = std::int16_t;
using String = std::span<char>;
using ConstString = std::span<const char>;
using IntegerArray = std::span<Integer>;
using ConstIntegerArray = std::span<const Integer>;
using StringArray = std::span<const String>;

// BASIC counts truth as -1 and falsehood as 0.
inline constexpr Integer kTrue = -1;
inline constexpr Integer kFalse = 0;

// Many arguments are used by their low byte only, whatever the high byte.
constexpr std::uint8_t lowByte(Integer value) {
  return static_cast<std::uint8_t>(static_cast<std::uint16_t>(value) & 0xFF);
}

}  // namespace fieldbox
FIELDBOX_API_END

#endif  // FIELDBOX_TYPES_HPP
