#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "fieldbox/c/picture.h"
#include "fieldbox/fieldbox.hpp"
#include "picture/apply_runs.hpp"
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

// The routines move runs of characters at once, or all the positions of a
// short string at once; here both ways are held to the steps one position
// at a time, an insertion or a removal at each literal position, on any
// template (runs of every count, 0 and cut-short ones included, class
// codes of both tables, 0x1B and 0x00 as characters) and any string, laid
// out or not, of up to 64 characters and longer.
TEST_F(ApplyPictureTest, MatchTheStepsOnePositionAtATime) {
  const auto stepMerge = [](std::string data, ConstString body) {
    for (std::size_t p = 0; p < data.size(); ++p) {
      const PositionTest t = testPosition(body, p);
      if (t.input) continue;
      data.insert(data.begin() + static_cast<std::ptrdiff_t>(p), static_cast<char>(t.templateChar));
      data.pop_back();
    }
    return data;
  };
  const auto stepStrip = [](std::string data, ConstString body) {
    std::size_t s = 0;
    std::size_t length = data.size();
    for (std::size_t t = 0, r = data.size(); r != 0; ++t, --r) {
      if (testPosition(body, t).input) {
        ++s;
        continue;
      }
      std::copy(data.begin() + static_cast<std::ptrdiff_t>(s + 1), data.begin() + static_cast<std::ptrdiff_t>(s + r),
                data.begin() + static_cast<std::ptrdiff_t>(s));
      --length;
    }
    return Stripped{data, static_cast<Integer>(length)};
  };
  const auto stepMesh = [](std::string data, ConstString body) {
    for (std::size_t p = 0; p < data.size(); ++p) {
      const PositionTest t = testPosition(body, p);
      if (!t.input) data[p] = static_cast<char>(t.templateChar);
    }
    return data;
  };
  ACTIVET = 0;  // the steps read the general table, as the routines set it
  std::mt19937 random(1989);
  const std::string characters = std::string("9#EABNXUL$*.,-/() ~\x00\x1B\xE9", 22);
  for (int round = 0; round < 3000; ++round) {
    std::string fieldTemplate(1, static_cast<char>(random() % 8));
    const std::size_t items = random() % 14;
    for (std::size_t i = 0; i < items; ++i) {
      const char c = characters[random() % characters.size()];
      if (random() % 3 == 0) {
        fieldTemplate += bytes({0x1B, static_cast<int>(random() % 4 == 0 ? random() % 256 : random() % 6)});
        fieldTemplate += c;
      } else {
        fieldTemplate += c;
      }
    }
    if (random() % 6 == 0) {
      fieldTemplate.resize(fieldTemplate.size() - std::min<std::size_t>(random() % 3, fieldTemplate.size() - 1));
    }
    const std::size_t length = random() % 6 == 0 ? random() % 400 : random() % 3 == 0 ? random() % 80 : random() % 24;
    std::string data(length, ' ');
    for (auto& c : data) c = static_cast<char>(random() % 4 == 0 ? random() : '0' + random() % 10);
    const ConstString body = view(fieldTemplate).subspan(1);
    const std::string shown = ::testing::PrintToString(fieldTemplate) + " on " + ::testing::PrintToString(data);
    const std::string merged = stepMerge(data, body);
    const Stripped stripped = data.empty() ? Stripped{data, 0} : stepStrip(data, body);
    const std::string meshed = stepMesh(data, body);
    ASSERT_EQ(merge(data, fieldTemplate), merged) << shown;
    const Stripped got = strip(data, fieldTemplate);
    ASSERT_EQ(got.text, stripped.text) << shown;
    ASSERT_EQ(got.length, stripped.length) << shown;
    ASSERT_EQ(mesh(data, fieldTemplate), meshed) << shown;
    // Every way of applying a body, whichever the routines took.
    if (data.empty()) continue;
    using detail::picture::ApplyWay;
    for (const ApplyWay way : {ApplyWay::items, ApplyWay::lanes, ApplyWay::shuffles}) {
      if (!detail::picture::wayTakes(way, data.size())) continue;
      const auto name = way == ApplyWay::lanes ? "lanes " : way == ApplyWay::shuffles ? "shuffles " : "items ";
      Variable v(data);
      detail::picture::mergeBody(v.span(), body, way);
      ASSERT_EQ(v.text(), merged) << name << shown;
      Variable w(data);
      ASSERT_EQ(detail::picture::stripBody(w.span(), body, way), static_cast<std::size_t>(stripped.length))
          << name << shown;
      ASSERT_EQ(w.text(), stripped.text) << name << shown;
      Variable m(data);
      detail::picture::meshBody(m.span(), body, way);
      ASSERT_EQ(m.text(), meshed) << name << shown;
      ASSERT_TRUE(v.guardsIntact() && w.guardsIntact() && m.guardsIntact()) << name << shown;
    }
  }
}

// The lanes keep the last template's layout: a template used again, on a
// string of another length, or changed in one byte (its last, or a run's
// count) must each be read afresh.
TEST_F(ApplyPictureTest, ATemplateUsedAgainOrChangedIsReadAsItIsNow) {
  const std::string runs = bytes({0, '(', 0x1B, 3, '9', ')', ' ', 0x1B, 3, '9', '-', 0x1B, 4, '9'});
  std::string otherCount = runs;
  otherCount[8] = 2;
  std::string otherLast = runs;
  otherLast.back() = '-';
  struct Case {
    const std::string* fieldTemplate;
    std::string_view data;
    std::string_view merged;
  };
  const Case cases[] = {
      {&runs, "5551234567    ", "(555) 123-4567"},
      {&runs, "5551234567    ", "(555) 123-4567"},
      {&runs, "5551234567", "(555) 123-"},
      {&runs, "5551234567    ", "(555) 123-4567"},
      {&otherCount, "5551234567    ", "(555) 12-34567"},
      {&otherLast, "5551234567", "(555) 123-"},
      {&otherLast, "5551234567    ", "(555) 123-----"},
      {&runs, "5551234567    ", "(555) 123-4567"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(merge(c.data, *c.fieldTemplate), c.merged) << ::testing::PrintToString(*c.fieldTemplate);
  }
  // Each way keeps a layout of its own: every one is run through the same
  // sequence, whichever the routines take here.
  using detail::picture::ApplyWay;
  for (const ApplyWay way : {ApplyWay::lanes, ApplyWay::shuffles}) {
    for (const Case& c : cases) {
      if (!detail::picture::wayTakes(way, c.data.size())) continue;
      Variable v(c.data);
      detail::picture::mergeBody(v.span(), view(*c.fieldTemplate).subspan(1), way);
      EXPECT_EQ(v.text(), c.merged) << static_cast<int>(way) << " " << ::testing::PrintToString(*c.fieldTemplate);
    }
  }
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
