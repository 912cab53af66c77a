// UTF-8 read one code point at a time, for the fonts' tables and the text
// the window is given.
#ifndef FIELDBOX_SRC_KIT_UTF8_HPP
#define FIELDBOX_SRC_KIT_UTF8_HPP

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace fieldbox::kit {

// The code point that starts at bytes[at], moving at past it; none when
// the bytes there are not UTF-8 (at then moves past the first of them).
inline std::optional<char32_t> nextCodePoint(std::span<const std::uint8_t> bytes, std::size_t& at) {
  const std::uint8_t lead = bytes[at++];
  if (lead < 0x80) return lead;
  std::size_t extra = 0;
  char32_t value = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    value = lead & 0x07;
  } else {
    return std::nullopt;
  }
  for (std::size_t i = 0; i < extra; ++i) {
    if (at >= bytes.size() || (bytes[at] & 0xC0) != 0x80) return std::nullopt;
    value = value << 6 | (bytes[at++] & 0x3F);
  }
  return value;
}

// Every code point of a text; what is not UTF-8 is skipped.
inline std::vector<char32_t> codePoints(std::string_view text) {
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  std::vector<char32_t> out;
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (const std::optional<char32_t> codePoint = nextCodePoint(bytes, at)) out.push_back(*codePoint);
  }
  return out;
}

}  // namespace fieldbox::kit

#endif  // FIELDBOX_SRC_KIT_UTF8_HPP
