/// \file
/// The shapes of a BASIC caller's variables, as the routines receive them.
///
/// An integer is a signed 16-bit word taken by reference, so that a variable
/// passed twice behaves as it does under BASIC. A string is a span over the
/// caller's text: its size is the string's length, which no routine changes.
/// An array is a span from the first element to use to the array's end.
#ifndef FIELDBOX_TYPES_HPP
#define FIELDBOX_TYPES_HPP

#include <cstdint>
#include <span>

#include "fieldbox/export.h"

FIELDBOX_API_BEGIN
/// The routines a ported BASIC program calls, under the names of the routine
/// table, over the caller's own variables; their records, constants and
/// internal services; and the platform they reach the machine through.
namespace fieldbox {

/// \defgroup types Types of the caller's variables
/// \brief Integer, String and the arrays, as a BASIC CALL passes them.
///
/// A routine reads and overwrites its arguments in place and never resizes
/// them: a String's size is its capacity, as a BASIC string's length was.
/// Make room beforehand, as a BASIC program assigns SPACE$(n).
/// @{

/// A BASIC integer variable: 16 bits, signed. Routines that read a value
/// unsigned say so.
using Integer = std::int16_t;
/// A string variable the routine may overwrite: a span over the caller's
/// text, its size the string's length.
using String = std::span<char>;
/// A string variable the routine only reads.
using ConstString = std::span<const char>;
/// An integer array from the first element to use to the array's end.
using IntegerArray = std::span<Integer>;
/// An integer array the routine only reads.
using ConstIntegerArray = std::span<const Integer>;
/// A string array from the first element to use to the array's end: the
/// spans are read, and the texts behind them written.
using StringArray = std::span<const String>;

/// BASIC's truth: -1.
inline constexpr Integer kTrue = -1;
/// BASIC's falsehood: 0.
inline constexpr Integer kFalse = 0;

/// The low byte of a value: many arguments are used by their low byte only,
/// whatever the high byte.
/// \param value  any integer.
/// \return its low 8 bits, 0 to 255.
constexpr std::uint8_t lowByte(Integer value) {
  return static_cast<std::uint8_t>(static_cast<std::uint16_t>(value) & 0xFF);
}

/// @}

}  // namespace fieldbox
FIELDBOX_API_END

#endif  // FIELDBOX_TYPES_HPP
