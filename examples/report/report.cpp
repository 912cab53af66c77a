// A delivery note: a framed title that opens from the centre, a ruled table
// of items, the total in words. The box and grid characters are code page
// 437's line-drawing characters.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fieldbox/fieldbox.hpp"
#include "fieldbox/frontend.hpp"

using fieldbox::Integer;

struct Item {
  std::string_view name;
  Integer quantity;
  Integer price;
};

constexpr std::array<Item, 3> kItems = {{{"Ledger, bound", 2, 310}, {"Ink, blue", 12, 45}, {"Blotters", 40, 3}}};

int main() {
  // Sizes end at their first negative element: a heading row, three item lines.
  const std::array<Integer, 3> heights = {1, 3, -1};
  const std::array<Integer, 4> widths = {20, 5, 8, -1};
  Integer wide = 0;
  fieldbox::GRIDSPAN(widths, wide);  // 37 cells, rules included
  const auto left = static_cast<Integer>((80 - wide) / 2 + 1);
  const auto column = [left](int offset) { return static_cast<Integer>(left + offset); };

  const std::string doubleBox = "\xC9\xCD\xBB\xBA \xBA\xC8\xCD\xBC";
  const std::string singleGrid = "\xDA\xC4\xC2\xBF\xB3 \xB3\xB3\xC3\xC4\xC5\xB4\xC0\xC4\xC1\xD9";

  fieldbox::basic::cls(0x17);
  fieldbox::basic::locate(2, left);
  fieldbox::BOX(1, static_cast<Integer>(wide - 2), doubleBox, 0x1E, 1);  // opens from the centre
  fieldbox::basic::print(3, column(2), "DELIVERY NOTE", 0x1E);
  fieldbox::basic::locate(6, left);
  fieldbox::GRID(heights, widths, singleGrid, 0x17, 0);
  fieldbox::basic::print(7, column(1), "Item", 0x17);
  fieldbox::basic::print(7, column(23), "Qty", 0x17);
  fieldbox::basic::print(7, column(29), "Amount", 0x17);

  Integer total = 0;
  for (std::size_t i = 0; i < kItems.size(); ++i) {
    const auto row = static_cast<Integer>(9 + i);
    const auto amount = static_cast<Integer>(kItems[i].quantity * kItems[i].price);
    std::string cell(5, ' ');
    fieldbox::SETR(std::to_string(kItems[i].quantity), cell);  // right-justified, as RSET
    fieldbox::basic::print(row, column(1), kItems[i].name, 0x17);
    fieldbox::basic::print(row, column(22), cell, 0x17);
    cell.assign(8, ' ');
    fieldbox::SETR(std::to_string(amount), cell);
    fieldbox::basic::print(row, column(28), cell, 0x17);
    total = static_cast<Integer>(total + amount);
  }

  std::string words(80, ' ');
  Integer length = 0;
  fieldbox::SPELLNUMBER(total, words, length, 0);
  words.resize(static_cast<std::size_t>(length));  // the whole text fitted: length <= 80
  const std::string totalLine = "Total " + std::to_string(total) + ": " + words;
  fieldbox::basic::print(14, left, totalLine, 0x1E);

  // A one-character field as the pause before the screen goes.
  fieldbox::basic::print(25, 1, " Enter or Esc: close ", 0x70);
  fieldbox::basic::locate(25, 23);
  std::string key(1, ' ');
  Integer used = 0, cursor = 0, attr = 0x17, code = 0;
  fieldbox::GETSTRD(key, used, std::string_view{}, cursor, attr, code);  // no template: any character

  fieldbox::frontend::detach();  // the terminal back as it was
  std::puts(totalLine.c_str());
  return EXIT_SUCCESS;
}
