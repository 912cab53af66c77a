// KEYORDER's left placement and right alignment with the walk's end rules,
// and JRCLICK's low-byte rule.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "fieldbox/c/keyboard.h"
#include "fieldbox/keyboard.hpp"
#include "keyboard/keyboard_fixture.hpp"

namespace fieldbox::test {
namespace {

struct Place {
  std::uint8_t column;
  std::uint8_t row;
  friend bool operator==(const Place&, const Place&) = default;
};

std::array<Place, 4> placesOf(const IndicatorBlock& block) {
  std::array<Place, 4> places{};
  for (std::size_t i = 0; i < 4; ++i) places[i] = {block.indicators[i].column, block.indicators[i].row};
  return places;
}

constexpr std::array<Place, 4> kPlacesAtLoad = {{{0, 0}, {7, 0}, {12, 0}, {17, 0}}};

struct OrderCase {
  Integer row;
  Integer column;
  std::array<Integer, 4> list;
  Integer gap;
  Integer columnAfter;
  std::array<Place, 4> places;  // Insert, Caps Lock, Num Lock, Scroll Lock
};

TEST_F(KeyboardTest, KeyorderPlacesTheIndicatorsOfTheList) {
  const OrderCase cases[] = {
      // From column 1 on row 25.
      {25, 1, {4, 3, 2, 1}, 0, 1, {{{19, 24}, {13, 24}, {8, 24}, {0, 24}}}},
      {25, 1, {4, 3, 2, 1}, 2, 1, {{{25, 24}, {17, 24}, {10, 24}, {0, 24}}}},
      // Right-aligned: 80 - 27 - 3 x gap.
      {1, 0, {1, 2, 3, 4}, 0, 53, {{{53, 0}, {61, 0}, {67, 0}, {72, 0}}}},
      {1, 0, {1, 2, 3, 4}, 1, 50, {{{50, 0}, {59, 0}, {66, 0}, {72, 0}}}},
      // A 0 ends the list: Caps Lock still ends in column 79.
      {1, 0, {1, 2, 0, 3}, 0, 66, {{{66, 0}, {74, 0}, {12, 0}, {17, 0}}}},
      // Above 4 ends a right alignment at once, a left placement after it.
      {1, 0, {1, 7, 2, 3}, 0, 0, kPlacesAtLoad},
      {1, 1, {1, 7, 2, 3}, 0, 1, {{{0, 0}, {7, 0}, {12, 0}, {17, 0}}}},
      {3, 1, {1, 7, 2, 3}, 0, 1, {{{0, 2}, {7, 0}, {12, 0}, {17, 0}}}},
      {3, 1, {2, -1, 1, 1}, 0, 1, {{{0, 0}, {0, 2}, {12, 0}, {17, 0}}}},
      // Column bytes 129 to 255 right-align too; the high byte is ignored.
      {2, 200, {4, 0, 0, 0}, 0, 72, {{{0, 0}, {7, 0}, {12, 0}, {72, 1}}}},
      {2, 0x0100, {4, 0, 0, 0}, 0, 72, {{{0, 0}, {7, 0}, {12, 0}, {72, 1}}}},
      {2, 0x0105, {4, 0, 0, 0}, 0, 0x0105, {{{0, 0}, {7, 0}, {12, 0}, {4, 1}}}},
      // A gap of -1 overlaps neighbours by one column.
      {1, 1, {1, 2, 3, 4}, -1, 1, {{{0, 0}, {7, 0}, {12, 0}, {16, 0}}}},
      // A repeated number moves again and adds its length again.
      {1, 1, {1, 1, 2, 0}, 0, 1, {{{8, 0}, {16, 0}, {12, 0}, {17, 0}}}},
      {1, 0, {1, 1, 0, 0}, 0, 64, {{{72, 0}, {7, 0}, {12, 0}, {17, 0}}}},
      // Byte arithmetic wraps, placing and aligning.
      {1, 1, {1, 2, 3, 4}, 100, 1, {{{0, 0}, {108, 0}, {214, 0}, {63, 0}}}},
      {1, 0, {1, 2, 3, 4}, 200, 221, {{{221, 0}, {173, 0}, {123, 0}, {72, 0}}}},
      {1, 251, {1, 2, 0, 0}, 0, 66, {{{66, 0}, {74, 0}, {12, 0}, {17, 0}}}},
      {1, 120, {1, 2, 3, 4}, 0, 120, {{{119, 0}, {127, 0}, {133, 0}, {138, 0}}}},
      // A row of 0 becomes row 255.
      {0, 1, {3, 0, 0, 0}, 0, 1, {{{0, 0}, {7, 0}, {0, 255}, {17, 0}}}},
      // A list starting with 0 moves nothing; right alignment still writes 80.
      {1, 0, {0, 1, 2, 3}, 0, 80, kPlacesAtLoad},
  };
  for (const OrderCase& c : cases) {
    reloadLibrary();
    Integer column = c.column;
    KEYORDER(c.row, column, c.list[0], c.list[1], c.list[2], c.list[3], c.gap);
    const auto block = savedBlock();
    EXPECT_EQ(column, c.columnAfter) << "row " << c.row << " column " << c.column << " gap " << c.gap;
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(placesOf(block)[i], c.places[i])
          << "indicator " << i + 1 << " row " << c.row << " column " << c.column << " list " << c.list[0] << ","
          << c.list[1] << "," << c.list[2] << "," << c.list[3] << " gap " << c.gap << ": got column "
          << int{placesOf(block)[i].column} << " row " << int{placesOf(block)[i].row};
    }
    EXPECT_EQ(block.enabledMask, 0x0F);
    EXPECT_EQ(block.shownFlags, 0xFF);
  }
}

// One variable passed for several arguments: right alignment writes the
// column before the indicators are placed, and each later read of the
// same variable sees what was written.
TEST_F(KeyboardTest, KeyorderReadsAVariablePassedTwiceWhereItReadsIt) {
  Integer c = 0;  // the column and the gap
  KEYORDER(1, c, 1, 2, 3, 4, c);
  EXPECT_EQ(c, 53);
  auto places = placesOf(savedBlock());
  EXPECT_EQ(places[0].column, 53);
  EXPECT_EQ(places[1].column, 114);  // 53 + 8 + the gap, now 53
  EXPECT_EQ(places[2].column, 173);
  EXPECT_EQ(places[3].column, 231);

  // The column as the first indicator: 0 asks for right alignment of an
  // empty list, which writes 80, and the placement then reads 80, above 4.
  reloadLibrary();
  Integer first = 0;
  KEYORDER(1, first, first, 2, 3, 4, 0);
  EXPECT_EQ(first, 80);
  EXPECT_EQ(placesOf(savedBlock()), kPlacesAtLoad);

  // Left placement writes nothing, so a shared gap stays the column.
  reloadLibrary();
  Integer both = 3;
  KEYORDER(1, both, 1, 2, 0, 0, both);
  places = placesOf(savedBlock());
  EXPECT_EQ(places[0].column, 2);
  EXPECT_EQ(places[1].column, 13);  // 2 + 8 + 3
}

TEST_F(KeyboardTest, KeyorderDrawsNothingAndTheNextDrawingUsesTheNewPlaces) {
  Integer column = 0;
  KEYORDER(1, column, 1, 2, 3, 4, 0);
  EXPECT_TRUE(screenUntouched());
  pc.keyboard().setFlags(0xF0);
  KEYSTATS(1);
  EXPECT_EQ(screenRows(pc.video(), {0, 52, 1, 28}).front(), "# INSERT  CAPS  NUM  SCROLL ");
}

TEST_F(KeyboardTest, KeyorderUsesTheLengthsInForce) {
  Variable text("ABCDEFGHIJ");
  CNFKEYS(1, 1, text.view(), 7, ' ', 7, 2);
  Integer column = 0;
  KEYORDER(1, column, 2, 0, 0, 0, 0);
  EXPECT_EQ(column, 70);
}

TEST_F(KeyboardTest, JrclickTestsTheLowByte) {
  struct Case {
    Integer clickOn;
    bool on;
  };
  const Case cases[] = {{1, true}, {256, false}, {-1, true}, {0, false}, {0x0180, true}, {-256, false}};
  for (const Case& c : cases) {
    JRCLICK(c.clickOn);
    EXPECT_EQ(pc.keyboard().keyclick(), c.on) << c.clickOn;
  }
}

TEST_F(KeyboardTest, TheCBindingWritesTheComputedColumnBack) {
  int16_t row = 1, column = 0, first = 1, second = 2, third = 3, fourth = 4, gap = 1;
  ::KEYORDER(&row, &column, &first, &second, &third, &fourth, &gap);
  EXPECT_EQ(column, 50);
  int16_t click = 1;
  ::JRCLICK(&click);
  EXPECT_TRUE(pc.keyboard().keyclick());
}

}  // namespace
}  // namespace fieldbox::test
