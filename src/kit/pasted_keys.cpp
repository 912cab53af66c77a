// Pasted text to keys.
#include "kit/pasted_keys.hpp"

#include <optional>
#include <span>

#include "console/pc_keys.hpp"
#include "fieldbox/kit/cp437.hpp"
#include "kit/utf8.hpp"

namespace fieldbox::kit {
namespace {

// The bytes a UTF-8 character takes, from its first byte; 1 for a byte
// that starts none.
std::size_t characterLength(std::uint8_t lead) {
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

// Where the last whole character of bytes ends: a character cut off at
// the end is left for the next piece.
std::size_t wholeCharacters(std::string_view bytes) {
  const std::size_t size = bytes.size();
  for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
    const auto byte = static_cast<std::uint8_t>(bytes[size - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    return characterLength(byte) > back ? size - back : size;
  }
  return size;
}

}  // namespace

void PasteReader::add(std::string_view bytes, std::vector<Keystroke>& keys) {
  if (!utf8_) {
    for (const char byte : bytes) addCodePoint(static_cast<std::uint8_t>(byte), keys);
    return;
  }
  partial_.append(bytes);
  const std::size_t whole = wholeCharacters(partial_);
  const std::span<const std::uint8_t> text(reinterpret_cast<const std::uint8_t*>(partial_.data()), whole);
  std::size_t at = 0;
  while (at < text.size()) {
    if (const std::optional<char32_t> codePoint = nextCodePoint(text, at)) addCodePoint(*codePoint, keys);
  }
  partial_.erase(0, whole);
}

void PasteReader::end() {
  partial_.clear();
  previous_ = 0;
}

void PasteReader::addCodePoint(char32_t codePoint, std::vector<Keystroke>& keys) {
  if (codePoint == '\r' || (codePoint == '\n' && previous_ != '\r')) {
    keys.push_back(console::biosKey(console::PcKey::enter, 0));
  } else if (codePoint == '\t') {
    keys.push_back(console::biosKey(console::PcKey::tab, 0));
  } else if (codePoint >= 0x20) {
    if (const std::optional<std::uint8_t> character = unicodeToCp437(codePoint)) {
      keys.push_back(console::biosCharacter(*character, 0));
    }
  }
  previous_ = codePoint;
}

std::vector<Keystroke> pastedKeys(std::string_view text) {
  std::vector<Keystroke> keys;
  PasteReader reader;
  reader.add(text, keys);
  reader.end();
  return keys;
}

}  // namespace fieldbox::kit
