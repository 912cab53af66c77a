// The emulated screen read back as rows of text, so that a failing screen
// test shows the screen.
#ifndef FIELDBOX_TESTS_SUPPORT_SCREEN_TEXT_HPP
#define FIELDBOX_TESTS_SUPPORT_SCREEN_TEXT_HPP

#include <cstdint>
#include <string>
#include <vector>

#include "fieldbox/emulated/video.hpp"

namespace fieldbox::test {

// A rectangle of a page: its top row, left column, height and width. A
// width of 0 means to the page's right edge, a height of 0 to its bottom.
struct ScreenArea {
  std::uint8_t top = 0;
  std::uint8_t left = 0;
  std::uint8_t height = 0;
  std::uint8_t width = 0;
};

// The characters of each row, printable ASCII as it stands and any other
// byte as '.'.
std::vector<std::string> screenRows(const Video& video, ScreenArea area = {});
std::vector<std::string> pageRows(const Video& video, std::uint8_t page, ScreenArea area = {});

// The attributes of each row, two hexadecimal digits a cell.
std::vector<std::string> attributeRows(const Video& video, ScreenArea area = {});

// The rows joined by newlines, with a newline before the first, for
// EXPECT_EQ messages that line up.
std::string screenText(const Video& video, ScreenArea area = {});
std::string joinRows(const std::vector<std::string>& rows);

}  // namespace fieldbox::test

#endif  // FIELDBOX_TESTS_SUPPORT_SCREEN_TEXT_HPP
