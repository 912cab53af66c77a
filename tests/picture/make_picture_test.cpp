#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "fieldbox/fieldbox.hpp"
#include "picture/picture_test_support.hpp"
#include "support/arity.hpp"
#include "support/machine_fixture.hpp"

namespace fieldbox::test {
namespace {

class MakePictureTest : public MachineTest {
 protected:
  struct Result {
    std::string text;  // the whole string afterwards
    Integer length;
    Integer error;
    bool guardsIntact;
    std::string fieldTemplate() const { return text.substr(0, static_cast<std::size_t>(length)); }
  };

  static Result make(std::string_view picture) {
    Variable v(picture);
    Integer length = 99;
    Integer error = 99;
    MAKEPICTURE(v.span(), length, error);
    return {v.text(), length, error, v.guardsIntact()};
  }

  static Integer positions(const std::string& fieldTemplate) {
    Integer count = -1;
    PICTURELEN(view(fieldTemplate), count);
    return count;
  }
};

TEST_F(MakePictureTest, TakesTheirArguments) {
  EXPECT_ARITY(MAKEPICTURE);
  EXPECT_ARITY(PICTURELEN);
}

struct Compiled {
  std::string picture;
  std::string fieldTemplate;
  Integer positions;
};

// The documented examples, and the coding rules around them, byte for byte.
TEST_F(MakePictureTest, CompilesPicturesByteForByte) {
  const Compiled cases[] = {
      {"K 999", bytes({0x01, 0x1B, 0x03, 0x39}), 3},
      {"@KN ###.##", bytes({0x03, 0x1B, 0x03, 0x23, 0x2E, 0x23, 0x23}), 6},
      {" (999) 999-9999", kTelephone, 14},
      {"@ XX", bytes({0x00, 0x58, 0x58}), 2},
      {"#x", bytes({0x04, 0x78}), 1},
      {" AAAAAAAAA", bytes({0x00, 0x1B, 0x09, 0x41}), 9},
      {" 9", bytes({0x00, 0x39}), 1},
      {"KN#yz", bytes({0x07, 0x79}), 1},
      {"NK 99/99", bytes({0x03, 0x39, 0x39, 0x2F, 0x39, 0x39}), 5},
      {"KKK 9", bytes({0x01, 0x39}), 1},
      {"K ", bytes({0x01}), 0},
      {" ", bytes({0x00}), 0},
      {"# ", bytes({0x04, 0x20}), 1},
      {"##", bytes({0x04, 0x23}), 1},
      {" @@@", bytes({0x00, 0x1B, 0x03, 0x40}), 3},
      {" 99X999", bytes({0x00, 0x39, 0x39, 0x58, 0x1B, 0x03, 0x39}), 6},
  };
  for (const Compiled& c : cases) {
    const Result r = make(c.picture);
    EXPECT_EQ(r.error, kPictureCompiled) << c.picture;
    ASSERT_EQ(r.length, static_cast<Integer>(c.fieldTemplate.size())) << c.picture;
    EXPECT_EQ(r.text.substr(0, c.fieldTemplate.size()), c.fieldTemplate) << c.picture;
    // The rest of the string keeps the picture's own characters.
    EXPECT_EQ(r.text.substr(c.fieldTemplate.size()), c.picture.substr(c.fieldTemplate.size())) << c.picture;
    EXPECT_TRUE(r.guardsIntact) << c.picture;
    EXPECT_EQ(positions(c.fieldTemplate), c.positions) << c.picture;
    // STR holds the template and a 0 byte after it.
    EXPECT_EQ(std::string(STR, c.fieldTemplate.size() + 1), c.fieldTemplate + '\0') << c.picture;
  }
}

TEST_F(MakePictureTest, KeepsThePicturesLastCharacterAfterTheTemplate) {
  const Result r = make("K 999");
  EXPECT_EQ(r.text, bytes({0x01, 0x1B, 0x03, 0x39, '9'}));
}

struct Refused {
  std::string picture;
  Integer error;
};

TEST_F(MakePictureTest, ReportsErrorsAndChangesNothing) {
  const Refused cases[] = {
      {"", kPictureEmpty},         {"K", kPictureUnfinished},  {"NK", kPictureUnfinished},
      {"@", kPictureUnfinished},   {"#", kPictureUnfinished},  {"@#", kPictureUnfinished},
      {"X 99", kPictureBadOption}, {"k 9", kPictureBadOption}, {"@@ 9", kPictureBadOption},
      {"KX 9", kPictureBadOption}, {"9", kPictureBadOption},   {bytes({0x00, ' ', '9'}), kPictureBadOption},
  };
  for (const Refused& c : cases) {
    const Result r = make(c.picture);
    EXPECT_EQ(r.error, c.error) << c.picture;
    EXPECT_EQ(r.length, 0) << c.picture;
    EXPECT_EQ(r.text, c.picture) << c.picture;
    EXPECT_TRUE(r.guardsIntact) << c.picture;
    EXPECT_EQ(std::string(STR, sizeof STR), std::string(kBanner)) << c.picture;
  }
}

TEST_F(MakePictureTest, ReadsTheOptionLettersAtEveryCall) {
  CFUNCTIONS[0] = 'Q';
  EXPECT_EQ(make("Q 9").fieldTemplate(), bytes({0x01, 0x39}));
  EXPECT_EQ(make("K 9").error, kPictureBadOption);

  reloadLibrary();
  CFCODES[1] = 0x40;
  EXPECT_EQ(make("N 9").fieldTemplate(), bytes({0x40, 0x39}));

  reloadLibrary();
  EFLEN = 1;
  EXPECT_EQ(make("N 9").error, kPictureBadOption);
  EXPECT_EQ(make("K 9").fieldTemplate(), bytes({0x01, 0x39}));

  // A count larger than the table reads only the three letters there are.
  EFLEN = 255;
  EXPECT_EQ(make("KN 9").fieldTemplate(), bytes({0x03, 0x39}));
  EXPECT_EQ(make("Z 9").error, kPictureBadOption);

  // "#" closes the option part by its letter, not by its place in the table.
  reloadLibrary();
  CFUNCTIONS[2] = '$';
  EXPECT_EQ(make("$ 9").fieldTemplate(), bytes({0x04, 0x39}));
  EXPECT_EQ(make("#x").error, kPictureBadOption);
}

// Pictures that the plain coding could not hold: every position comes back.
TEST_F(MakePictureTest, SplitsRunsLongerThan255) {
  const Compiled cases[] = {
      {" " + std::string(255, 'A'), bytes({0x00, 0x1B, 0xFF, 0x41}), 255},
      {" " + std::string(256, 'A'), bytes({0x00, 0x1B, 0xFF, 0x41, 0x41}), 256},
      {" " + std::string(257, 'A'), bytes({0x00, 0x1B, 0xFF, 0x41, 0x41, 0x41}), 257},
      {" " + std::string(258, 'A'), bytes({0x00, 0x1B, 0xFF, 0x41, 0x1B, 0x03, 0x41}), 258},
      {" " + std::string(600, 'A'), bytes({0x00, 0x1B, 0xFF, 0x41, 0x1B, 0xFF, 0x41, 0x1B, 0x5A, 0x41}), 600},
  };
  for (const Compiled& c : cases) {
    const Result r = make(c.picture);
    EXPECT_EQ(r.error, kPictureCompiled) << c.picture.size();
    EXPECT_EQ(r.text.substr(0, static_cast<std::size_t>(r.length)), c.fieldTemplate) << c.picture.size();
    EXPECT_EQ(positions(c.fieldTemplate), c.positions) << c.picture.size();
  }
}

TEST_F(MakePictureTest, ReadsPicturesOfMoreThan255Positions) {
  std::string body;
  for (int i = 0; i < 150; ++i) body += "9-";
  const Result r = make("K " + body);
  ASSERT_EQ(r.error, kPictureCompiled);
  ASSERT_EQ(r.length, 301);
  const std::string fieldTemplate = r.text.substr(0, 301);
  EXPECT_EQ(positions(fieldTemplate), 300);
  const ConstString templateBody = view(fieldTemplate).subspan(1);
  EXPECT_EQ(GETMASKC(templateBody, 254), '9');
  EXPECT_EQ(GETMASKC(templateBody, 255), '-');
  EXPECT_EQ(GETMASKC(templateBody, 299), '-');
  EXPECT_EQ(GETMASKC(templateBody, 300), 'X');
  // A template longer than 79 bytes is built apart: STR is not touched.
  EXPECT_EQ(std::string(STR, sizeof STR), std::string(kBanner));
  EXPECT_TRUE(r.guardsIntact);
}

TEST_F(MakePictureTest, UsesStrUpToA79ByteTemplate) {
  // 79 bytes and the 0 byte fill STR exactly; one byte more leaves it alone.
  std::string body;
  for (int i = 0; i < 39; ++i) body += "9-";
  const Result fits = make(" " + body);
  ASSERT_EQ(fits.length, 79);
  EXPECT_EQ(std::string(STR, sizeof STR), fits.fieldTemplate() + '\0');

  reloadLibrary();
  const Result over = make(" " + body + "9");
  ASSERT_EQ(over.length, 80);
  EXPECT_EQ(over.fieldTemplate(), '\0' + body + "9");
  EXPECT_EQ(std::string(STR, sizeof STR), std::string(kBanner));
}

TEST_F(MakePictureTest, CodesEscapeAndZeroAsPlainPositions) {
  const Compiled cases[] = {
      // 0x00 is a plain item, and the copy goes by length, not to a 0 byte.
      {bytes({' ', '9', 0x00, '9'}), bytes({0x00, 0x39, 0x00, 0x39}), 3},
      {bytes({' ', 0x00, 0x00, 0x00}), bytes({0x00, 0x1B, 0x03, 0x00}), 3},
      {bytes({'#', 0x00}), bytes({0x04, 0x00}), 1},
      // 0x1B is always a run item, a run of one or two included.
      {bytes({'K', 'N', ' ', 0x1B, '9', '9', '9'}), bytes({0x03, 0x1B, 0x01, 0x1B, 0x1B, 0x03, 0x39}), 4},
      {bytes({'@', 'K', 'N', ' ', 0x1B, 0x1B}), bytes({0x03, 0x1B, 0x02, 0x1B}), 2},
      {bytes({' ', 0x1B, 0x1B, 0x1B}), bytes({0x00, 0x1B, 0x03, 0x1B}), 3},
      {bytes({'K', 'N', '#', 0x1B}), bytes({0x07, 0x1B, 0x01, 0x1B}), 1},
  };
  for (const Compiled& c : cases) {
    const Result r = make(c.picture);
    ASSERT_EQ(r.error, kPictureCompiled) << ::testing::PrintToString(c.picture);
    const std::string fieldTemplate = r.text.substr(0, static_cast<std::size_t>(r.length));
    EXPECT_EQ(fieldTemplate, c.fieldTemplate) << ::testing::PrintToString(c.picture);
    EXPECT_EQ(positions(fieldTemplate), c.positions);
  }
  const std::string withEscape = bytes({0x03, 0x1B, 0x01, 0x1B, 0x1B, 0x03, 0x39});
  const ConstString body = view(withEscape).subspan(1);
  EXPECT_EQ(GETMASKC(body, 0), 0x1B);
  EXPECT_EQ(GETMASKC(body, 1), '9');
  EXPECT_EQ(GETMASKC(body, 3), '9');
}

TEST_F(MakePictureTest, RefusesATemplateThatOutgrowsItsPicture) {
  // A lone 0x1B takes three bytes; with no option letters to spare, the
  // template cannot be written into the picture's own string.
  const std::string cases[] = {
      bytes({' ', 0x1B}),
      bytes({'#', 0x1B}),
      bytes({' ', 0x1B, 'A', 0x1B}),
  };
  for (const std::string& picture : cases) {
    const Result r = make(picture);
    EXPECT_EQ(r.error, kPictureTooLong) << ::testing::PrintToString(picture);
    EXPECT_EQ(r.length, 0);
    EXPECT_EQ(r.text, picture);
    EXPECT_EQ(std::string(STR, sizeof STR), std::string(kBanner));
  }
}

TEST_F(MakePictureTest, CompilesAPictureHeldInStrItself) {
  // STR is public, so a C caller may hand it over as the picture. A lone
  // 0x1B takes more template bytes than picture bytes, so a template built
  // in STR would overwrite the body before it is read.
  const Compiled cases[] = {
      {" (999) 999-9999", kTelephone, 14},
      {bytes({' ', 0x1B, 'b', 'b', 'b', 'b', 'b', 'b'}), bytes({0x00, 0x1B, 0x01, 0x1B, 0x1B, 0x06, 0x62}), 7},
  };
  for (const Compiled& c : cases) {
    reloadLibrary();
    std::copy(c.picture.begin(), c.picture.end(), STR);
    Integer length = 0;
    Integer error = -1;
    MAKEPICTURE(String(STR, c.picture.size()), length, error);
    ASSERT_EQ(error, kPictureCompiled) << ::testing::PrintToString(c.picture);
    EXPECT_EQ(std::string(STR, static_cast<std::size_t>(length) + 1), c.fieldTemplate + '\0')
        << ::testing::PrintToString(c.picture);
    EXPECT_EQ(positions(c.fieldTemplate), c.positions);
  }
}

TEST_F(MakePictureTest, CountsPositionsOfAnyTemplate) {
  struct Counted {
    std::string fieldTemplate;
    Integer positions;
  };
  const Counted cases[] = {
      {"", 0},
      {bytes({0x00}), 0},
      {bytes({0x07}), 0},
      {kTelephone, 14},
      // A run item cut short by the end describes nothing.
      {bytes({0x00, 0x39, 0x1B}), 1},
      {bytes({0x00, 0x39, 0x1B, 0x05}), 1},
      {bytes({0x00, 0x1B, 0x00, 0x41, 0x42}), 1},
      // 8 runs of 255: more than the 255 an 8-bit count would hold.
      {bytes({0x00, 0x1B, 0xFF, 0x41, 0x1B, 0xFF, 0x41, 0x1B, 0xFF, 0x41, 0x1B, 0xFF, 0x41,
              0x1B, 0xFF, 0x41, 0x1B, 0xFF, 0x41, 0x1B, 0xFF, 0x41, 0x1B, 0xFF, 0x41}),
       2040},
  };
  for (const Counted& c : cases) {
    EXPECT_EQ(positions(c.fieldTemplate), c.positions) << ::testing::PrintToString(c.fieldTemplate);
  }
}

}  // namespace
}  // namespace fieldbox::test
