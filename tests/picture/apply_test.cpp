#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "fieldbox/c/picture.h"
#include "fieldbox/fieldbox.hpp"
#include "picture/picture_test_support.hpp"
#include "support/arity.hpp"
#include "support/machine_fixture.hpp"

namespace fieldbox::test {
namespace {

class ApplyPictureTest : public MachineTest {
 protected:
  static std::string merge(std::string_view data, const std::string& fieldTemplate) {
    Variable v(data);
    MERGEPICTURE(v.span(), view(fieldTemplate));
    EXPECT_TRUE(v.guardsIntact());
    return v.text();
  }
  static std::string mesh(std::string_view data, const std::string& fieldTemplate) {
    Variable v(data);
    MESHPICTURE(v.span(), view(fieldTemplate));
    EXPECT_TRUE(v.guardsIntact());
    return v.text();
  }
  struct Stripped {
    std::string text;
    Integer length;
  };
  static Stripped strip(std::string_view data, const std::string& fieldTemplate) {
    Variable v(data);
    Integer length = -99;
    STRIPPICTURE(v.span(), view(fieldTemplate), length);
    EXPECT_TRUE(v.guardsIntact());
    return {v.text(), length};
  }
};

TEST_F(ApplyPictureTest, TakeTheirArguments) {
  EXPECT_ARITY(MERGEPICTURE);
  EXPECT_ARITY(STRIPPICTURE);
  EXPECT_ARITY(MESHPICTURE);
}

TEST_F(ApplyPictureTest, LayOutAndStripATelephoneNumber) {
  EXPECT_EQ(merge("5551234567    ", kTelephone), "(555) 123-4567");
  // Without room, the last four digits are pushed out.
  EXPECT_EQ(merge("5551234567", kTelephone), "(555) 123-");
  const Stripped s = strip("(555) 123-4567", kTelephone);
  EXPECT_EQ(s.text, "55512345677777");
  EXPECT_EQ(s.length, 10);
  EXPECT_EQ(mesh("x555y 123z4567", kTelephone), "(555) 123-4567");
}

TEST_F(ApplyPictureTest, LayOutADate) {
  const std::string date = compile(" 99/99/99");
  EXPECT_EQ(merge("123199  ", date), "12/31/99");
  EXPECT_EQ(strip("12/31/99", date).text, "12319999");
  EXPECT_EQ(mesh("12-31-99", date), "12/31/99");
}

TEST_F(ApplyPictureTest, DoNothingWithAnEmptyStringOrTemplate) {
  for (const std::uint8_t before : {std::uint8_t{0}, std::uint8_t{0xFF}}) {
    ACTIVET = before;
    EXPECT_EQ(merge("abc", ""), "abc");
    EXPECT_EQ(mesh("abc", ""), "abc");
    const Stripped s = strip("abc", "");
    EXPECT_EQ(s.text, "abc");
    EXPECT_EQ(s.length, 3);
    EXPECT_EQ(merge("", kTelephone), "");
    EXPECT_EQ(mesh("", kTelephone), "");
    EXPECT_EQ(strip("", kTelephone).length, 0);
    // Both ways out come before the class table is chosen.
    EXPECT_EQ(ACTIVET, before);
  }
  // A template of a lone option byte has no literal anywhere.
  EXPECT_EQ(merge("abc", bytes({0x03})), "abc");
  EXPECT_EQ(strip("abc", bytes({0x03})).length, 3);
}

TEST_F(ApplyPictureTest, UseTheGeneralTableAndLeaveItInForce) {
  // "$" is a literal in the general table even in a numeric template, and
  // positions past the body are "X" input positions.
  const std::string money = compile("N $99.99");
  ACTIVET = 0xFF;
  EXPECT_EQ(merge("1234  ", money), "$12.34");
  EXPECT_EQ(ACTIVET, 0);
  ACTIVET = 0xFF;
  EXPECT_EQ(mesh("x12y34abc", money), "$12.34abc");
  EXPECT_EQ(ACTIVET, 0);
  ACTIVET = 0xFF;
  const Stripped s = strip("$12.34abc", money);
  EXPECT_EQ(s.text, "1234abccc");
  EXPECT_EQ(s.length, 7);
  EXPECT_EQ(ACTIVET, 0);
}

TEST_F(ApplyPictureTest, ReachPositionsPast255) {
  // Literals at 254, 255 and 299, then the default class.
  const std::string fieldTemplate = compile(" " + std::string(254, '9') + "--" + std::string(43, '9') + "/");
  std::string raw(320, ' ');
  for (std::size_t i = 0; i < 297; ++i) raw[i] = static_cast<char>('0' + i % 10);
  const std::string laidOut = merge(raw, fieldTemplate);
  EXPECT_EQ(laidOut.substr(254, 2), "--");
  EXPECT_EQ(laidOut[299], '/');
  EXPECT_EQ(laidOut.substr(0, 254), raw.substr(0, 254));
  EXPECT_EQ(laidOut.substr(256, 43), raw.substr(254, 43));
  EXPECT_EQ(laidOut.substr(300), std::string(20, ' '));
  const Stripped s = strip(laidOut, fieldTemplate);
  EXPECT_EQ(s.length, 317);
  EXPECT_EQ(s.text.substr(0, 317), raw.substr(0, 297) + std::string(20, ' '));
  std::string meshed(320, '9');
  meshed[254] = meshed[255] = '-';
  meshed[299] = '/';
  EXPECT_EQ(mesh(std::string(320, '9'), fieldTemplate), meshed);
}

TEST_F(ApplyPictureTest, TrustTheStringsForm) {
  // Nothing is checked: merging twice inserts the literals again, and
  // stripping a raw string removes the data at literal positions.
  EXPECT_EQ(merge("(555) 123-4567", kTelephone), "((55) 5) -123-");
  const Stripped s = strip("5551234567", kTelephone);
  EXPECT_EQ(s.text, "5514567777");
  EXPECT_EQ(s.length, 6);
}

// For any template and any laid-out string, MERGEPICTURE of its raw form
// gives it back, and STRIPPICTURE of it gives the raw form back.
TEST_F(ApplyPictureTest, RoundTripOverRandomPicturesAndData) {
  std::mt19937 random(1988);
  const std::string_view bodyChars = "99999XXANUL#EB$*.,-/() @\x1B";
  int tried = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string picture = random() % 4 == 0 ? "KN " : " ";
    const std::size_t runs = random() % 12;
    for (std::size_t r = 0; r < runs; ++r) {
      const std::size_t length = random() % 5 == 0 ? 1 + random() % 300 : 1 + random() % 4;
      picture.append(length, bodyChars[random() % bodyChars.size()]);
    }
    Variable compiled(picture);
    Integer length = 0;
    Integer error = 0;
    MAKEPICTURE(compiled.span(), length, error);
    if (error == kPictureTooLong) continue;  // a lone 0x1B with no room
    ++tried;
    ASSERT_EQ(error, kPictureCompiled) << ::testing::PrintToString(picture);
    const std::string fieldTemplate = compiled.text().substr(0, static_cast<std::uint16_t>(length));
    const ConstString body = view(fieldTemplate).subspan(1);

    // A laid-out string of random length, with random data at the input
    // positions.
    Integer positions = 0;
    PICTURELEN(view(fieldTemplate), positions);
    const std::size_t n = 1 + random() % (static_cast<std::size_t>(positions) + 8);
    std::string laidOut(n, ' ');
    std::string raw;
    ACTIVET = 0;
    for (std::size_t p = 0; p < n; ++p) {
      const PositionTest t = testPosition(body, p);
      laidOut[p] = t.input ? static_cast<char>(' ' + random() % 95) : static_cast<char>(t.templateChar);
      if (t.input) raw += laidOut[p];
    }
    std::string padded = raw + std::string(n - raw.size(), static_cast<char>('!' + random() % 90));
    ASSERT_EQ(merge(padded, fieldTemplate), laidOut) << ::testing::PrintToString(picture);
    const Stripped s = strip(laidOut, fieldTemplate);
    ASSERT_EQ(s.length, static_cast<Integer>(raw.size()));
    ASSERT_EQ(s.text, raw + std::string(n - raw.size(), laidOut.back())) << ::testing::PrintToString(picture);
    std::string scrambled = laidOut;
    for (std::size_t p = 0; p < n; ++p) {
      if (!testPosition(body, p).input) scrambled[p] = '?';
    }
    ASSERT_EQ(mesh(scrambled, fieldTemplate), laidOut);
  }
  EXPECT_GT(tried, 2000);
}

TEST_F(ApplyPictureTest, JoinTheCBinding) {
  std::string picture = " (999) 999-9999";
  int16_t length = 0;
  int16_t error = -1;
  fieldbox_string p{static_cast<uint16_t>(picture.size()), picture.data()};
  ::MAKEPICTURE(&p, &length, &error);
  ASSERT_EQ(error, 0);
  ASSERT_EQ(length, 14);
  fieldbox_string t{14, picture.data()};
  int16_t positions = 0;
  ::PICTURELEN(&t, &positions);
  EXPECT_EQ(positions, 14);

  std::string data = "5551234567    ";
  fieldbox_string d{static_cast<uint16_t>(data.size()), data.data()};
  ::MERGEPICTURE(&d, &t);
  EXPECT_EQ(data, "(555) 123-4567");
  int16_t stripped = 0;
  ::STRIPPICTURE(&d, &t, &stripped);
  EXPECT_EQ(data, "55512345677777");
  EXPECT_EQ(stripped, 10);
  data = "x555y 123z4567";
  ::MESHPICTURE(&d, &t);
  EXPECT_EQ(data, "(555) 123-4567");
}

}  // namespace
}  // namespace fieldbox::test
