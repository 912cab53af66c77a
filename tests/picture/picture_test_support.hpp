// Small helpers for the picture tests: templates written as byte lists and
// pictures compiled in one call.
#ifndef FIELDBOX_TESTS_PICTURE_PICTURE_TEST_SUPPORT_HPP
#define FIELDBOX_TESTS_PICTURE_PICTURE_TEST_SUPPORT_HPP

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "fieldbox/picture.hpp"

namespace fieldbox::test {

// Bytes as a string; written this way because a hex escape in a literal
// swallows the digits that follow it.
inline std::string bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

inline ConstString view(const std::string& s) { return {s.data(), s.size()}; }

// The template of a picture, or an empty string when it does not compile.
inline std::string compile(std::string_view picture) {
  std::string s(picture);
  Integer length = 0;
  Integer error = 0;
  MAKEPICTURE(String(s.data(), s.size()), length, error);
  EXPECT_EQ(error, kPictureCompiled) << "picture: " << picture;
  return s.substr(0, static_cast<std::uint16_t>(length));
}

// The telephone-number template of a space and "(999) 999-9999".
inline const std::string kTelephone =
    bytes({0x00, 0x28, 0x1B, 0x03, 0x39, 0x29, 0x20, 0x1B, 0x03, 0x39, 0x2D, 0x1B, 0x04, 0x39});

}  // namespace fieldbox::test

#endif  // FIELDBOX_TESTS_PICTURE_PICTURE_TEST_SUPPORT_HPP
