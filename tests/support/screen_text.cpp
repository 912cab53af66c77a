#include "support/screen_text.hpp"

#include <algorithm>

namespace fieldbox::test {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

ScreenArea resolved(const Video& video, ScreenArea area) {
  const int rows = video.rows();
  const int columns = video.columns();
  area.top = static_cast<std::uint8_t>(std::min<int>(area.top, rows));
  area.left = static_cast<std::uint8_t>(std::min<int>(area.left, columns));
  if (area.height == 0 || area.top + area.height > rows) area.height = static_cast<std::uint8_t>(rows - area.top);
  if (area.width == 0 || area.left + area.width > columns) area.width = static_cast<std::uint8_t>(columns - area.left);
  return area;
}

template <typename CellAt, typename CellText>
std::vector<std::string> rowsOf(const Video& video, ScreenArea area, CellAt cellAt, CellText cellText) {
  area = resolved(video, area);
  std::vector<std::string> rows;
  for (int r = area.top; r < area.top + area.height; ++r) {
    std::string line;
    for (int c = area.left; c < area.left + area.width; ++c) {
      line += cellText(cellAt(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(c)));
    }
    rows.push_back(line);
  }
  return rows;
}

std::string characterOf(Video::Cell cell) {
  const bool printable = cell.character >= 0x20 && cell.character < 0x7F;
  return std::string(1, printable ? static_cast<char>(cell.character) : '.');
}

std::string attributeOf(Video::Cell cell) {
  return {kHexDigits[cell.attribute >> 4], kHexDigits[cell.attribute & 0x0F]};
}

}  // namespace

std::vector<std::string> screenRows(const Video& video, ScreenArea area) {
  return rowsOf(
      video, area, [&](std::uint8_t r, std::uint8_t c) { return video.cell(r, c); }, characterOf);
}

std::vector<std::string> pageRows(const Video& video, std::uint8_t page, ScreenArea area) {
  return rowsOf(
      video, area, [&](std::uint8_t r, std::uint8_t c) { return video.cellOnPage(page, r, c); }, characterOf);
}

std::vector<std::string> attributeRows(const Video& video, ScreenArea area) {
  return rowsOf(
      video, area, [&](std::uint8_t r, std::uint8_t c) { return video.cell(r, c); }, attributeOf);
}

std::string joinRows(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& row : rows) text += "\n" + row;
  return text;
}

std::string screenText(const Video& video, ScreenArea area) { return joinRows(screenRows(video, area)); }

}  // namespace fieldbox::test
