// Letter case. Only the 26 letters of the English alphabet have a case: the
// bytes 128 to 255 are code page characters whose case the library does not
// know, and they pass unchanged.
#include <cstdint>

#include "fieldbox/text.hpp"

namespace fieldbox {

namespace {

constexpr std::uint8_t kCaseBit = 0x20;
constexpr std::uint8_t kModeCount = 3;

bool isCapital(std::uint8_t c) { return c >= 'A' && c <= 'Z'; }
bool isSmall(std::uint8_t c) { return c >= 'a' && c <= 'z'; }

std::uint8_t convertOne(std::uint8_t c, std::uint8_t caseMode) {
  switch (caseMode) {
    case 0: return XLOCASEX(c);
    case 1: return XUPCASEX(c);
    default: return isCapital(c) ? XLOCASEX(c) : XUPCASEX(c);
  }
}

}  // namespace

std::uint8_t XUPCASEX(std::uint8_t character) {
  return isSmall(character) ? static_cast<std::uint8_t>(character - kCaseBit) : character;
}

std::uint8_t XLOCASEX(std::uint8_t character) {
  return isCapital(character) ? static_cast<std::uint8_t>(character + kCaseBit) : character;
}

void CONVERT(std::span<char> run, std::uint8_t caseMode) {
  for (char& c : run) c = static_cast<char>(convertOne(static_cast<std::uint8_t>(c), caseMode));
}

void CASESTR(String caseText, const Integer& caseMode) {
  // Taken unsigned, so a negative mode is refused with the large ones.
  const auto mode = static_cast<std::uint16_t>(caseMode);
  if (mode >= kModeCount || caseText.empty()) return;
  CONVERT(caseText, static_cast<std::uint8_t>(mode));
}

void CASERANGE(String caseText, const Integer& startPosition, const Integer& charCount, const Integer& caseMode) {
  const auto mode = static_cast<std::uint16_t>(caseMode);
  if (charCount <= 0 || mode >= kModeCount || startPosition <= 0) return;
  // Now 1 <= start and 1 <= count, both below 32768: the sum cannot wrap.
  const auto start = static_cast<std::size_t>(startPosition - 1);
  const auto count = static_cast<std::size_t>(charCount);
  if (start + count > caseText.size()) return;
  CONVERT(caseText.subspan(start, count), static_cast<std::uint8_t>(mode));
}

}  // namespace fieldbox
