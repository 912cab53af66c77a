// The two letter ranges and the case changes of one byte, inline for the
// loops that run them over whole strings and for the template character
// tests. Only the 26 letters of the English alphabet have a case: the bytes
// 128 to 255 are code page characters whose case the library does not know.
//
// Each test is one subtraction and one unsigned comparison, with no branch,
// so that a loop over a string of them compiles to vector instructions.
#ifndef FIELDBOX_SRC_TEXT_LETTERS_HPP
#define FIELDBOX_SRC_TEXT_LETTERS_HPP

#include <cstdint>

namespace fieldbox::detail::letters {

inline constexpr std::uint8_t kCaseBit = 0x20;  // the one bit between "A" and "a"
inline constexpr std::uint8_t kLetterCount = 'Z' - 'A' + 1;

constexpr bool isCapital(std::uint8_t c) { return static_cast<std::uint8_t>(c - 'A') < kLetterCount; }
constexpr bool isSmall(std::uint8_t c) { return static_cast<std::uint8_t>(c - 'a') < kLetterCount; }
// A byte of either range: setting the case bit maps the capitals, and only
// they, onto the small letters.
constexpr bool isLetter(std::uint8_t c) { return isSmall(static_cast<std::uint8_t>(c | kCaseBit)); }

constexpr std::uint8_t toCapital(std::uint8_t c) { return static_cast<std::uint8_t>(c - (isSmall(c) ? kCaseBit : 0)); }
constexpr std::uint8_t toSmall(std::uint8_t c) { return static_cast<std::uint8_t>(c + (isCapital(c) ? kCaseBit : 0)); }
constexpr std::uint8_t swapCase(std::uint8_t c) { return static_cast<std::uint8_t>(c ^ (isLetter(c) ? kCaseBit : 0)); }

}  // namespace fieldbox::detail::letters

#endif  // FIELDBOX_SRC_TEXT_LETTERS_HPP
