// PNG files of the screen: what is written reads back as the renderer's
// pixels, from C++ and through the C entry point, and with the installed
// fonts every character looks its own.
#include "fieldbox/window/screenshot.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "fieldbox/kit/png.hpp"
#include "fieldbox/window/screenshot.hpp"
#include "support/machine_fixture.hpp"

namespace fieldbox::window {
namespace {

namespace fs = std::filesystem;
using kit::BlinkPhase;
using kit::captureScreen;
using kit::encodePng;
using kit::Font;
using kit::PixelBuffer;
using kit::readPng;
using kit::systemFont;
using kit::writePng;

// Each test writes into a folder of its own, named by the process id and the test's name, so test
// programs running at the same time don't overwrite each other's pictures.
class Screenshot : public test::MachineTest {
 protected:
  Screenshot() {
    // GoogleTest builds the fixture while its test is the current one, so current_test_info() is
    // not null here.
    folder_ = fs::temp_directory_path() / ("fieldbox-shot-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_);
  }
  ~Screenshot() override { fs::remove_all(folder_); }
  std::string path(const std::string& name) const { return (folder_ / name).string(); }

  fs::path folder_;
};

TEST_F(Screenshot, APngReadsBackAsThePixelsWritten) {
  PixelBuffer image;
  image.resize(3, 2);
  // Row by row, two rows of three. The six values all differ, and 0x123456 has three different
  // bytes, so swapped rows, columns or colour channels would show in the comparison.
  image.pixels = {0x000000, 0xFFFFFF, 0x123456, 0xAA5500, 0x0000AA, 0x55FF55};
  std::string error;
  ASSERT_TRUE(writePng(image, path("tiny.png"), error)) << error;
  PixelBuffer back;
  ASSERT_TRUE(readPng(path("tiny.png"), back, error)) << error;
  EXPECT_EQ(back.width, 3);
  EXPECT_EQ(back.height, 2);
  EXPECT_EQ(back.pixels, image.pixels);

  std::vector<std::uint8_t> png;
  ASSERT_TRUE(encodePng(image, png, error)) << error;
  // A PNG begins with an eight-byte signature whose second byte is 'P'. The size is asserted first
  // so that the index stays in range.
  ASSERT_GT(png.size(), 8U);
  EXPECT_EQ(png[1], 'P');

  // The missing folder is not created: the write fails, and the reason names the path. An image
  // without pixels is refused too.
  EXPECT_FALSE(writePng(image, path("no/such/folder/x.png"), error));
  EXPECT_NE(error.find("no/such/folder"), std::string::npos) << error;
  EXPECT_FALSE(writePng(PixelBuffer{}, path("empty.png"), error));
}

TEST_F(Screenshot, TheScreenAsTheRendererDrawsItWithTheCursorShown) {
  ZAPINI();
  const std::string text = "A screenshot";
  ZAPWRT(0x0203, 0x1E, text);
  pc.video().setCursorPosition(0, 2, 3);
  std::string error;
  ASSERT_TRUE(saveScreenshot(pc, path("screen.png"), error)) << error;
  PixelBuffer written;
  ASSERT_TRUE(readPng(path("screen.png"), written, error)) << error;
  const Font* font = systemFont(error);
  ASSERT_NE(font, nullptr) << error;
  PixelBuffer expected;
  // Both flags of the phase are set, so the saved picture has to match one fixed phase, whatever
  // the moment it was taken.
  renderScreen(captureScreen(pc), *font, BlinkPhase{true, true}, {}, expected);
  EXPECT_EQ(written.width, 720);
  EXPECT_EQ(written.pixels, expected.pixels);
}

// With both font packages installed, as scripts/install-deps.sh does: the
// double-line corner C9h is no single-line corner DAh, and no two of the
// 256 characters look alike but the three blanks.
TEST_F(Screenshot, EveryCharacterLooksItsOwnButTheThreeBlanks) {
  for (int c = 0; c < 256; ++c) {
    // Four rows of 64 characters: C9h is 201, which goes to row 3, column 9.
    pc.video().putCell(static_cast<std::uint8_t>(c / 64), static_cast<std::uint8_t>(c % 64),
                       {static_cast<std::uint8_t>(c), 0x07});
  }
  // Row 20 is clear of the four rows in use, so the cursor is not drawn into a character under
  // comparison.
  pc.video().setCursorPosition(0, 20, 0);
  std::string error;
  ASSERT_TRUE(saveScreenshot(pc, path("all.png"), error)) << error;
  PixelBuffer image;
  ASSERT_TRUE(readPng(path("all.png"), image, error)) << error;
  ASSERT_EQ(image.width, 720);
  // Copies the 16 lines of 9 pixels of one character. For C9h the first pixel is at 48 * 720 + 81
  // = 34641.
  const auto cell = [&](int c) {
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < 16; ++y) {
      const auto at = static_cast<std::size_t>((c / 64) * 16 + y) * static_cast<std::size_t>(image.width) +
                      static_cast<std::size_t>(c % 64) * 9;
      pixels.insert(pixels.end(), image.pixels.begin() + static_cast<std::ptrdiff_t>(at),
                    image.pixels.begin() + static_cast<std::ptrdiff_t>(at + 9));
    }
    return pixels;
  };
  EXPECT_NE(cell(0xC9), cell(0xDA));
  EXPECT_NE(cell(0xCD), cell(0xC4));
  // Characters with equal pixels share one entry, listed in rising order because c only climbs.
  std::map<std::vector<std::uint32_t>, std::vector<int>> byLook;
  for (int c = 0; c < 256; ++c) byLook[cell(c)].push_back(c);
  for (const auto& [pixels, characters] : byLook) {
    if (characters.size() > 1) {
      EXPECT_EQ(characters, (std::vector<int>{0x00, 0x20, 0xFF}));
    }
  }
  // The three blanks share one look: 256 - 3 + 1 = 254. The loop above would also pass if no two
  // characters matched, so the count is needed.
  EXPECT_EQ(byLook.size(), 254U);
}

TEST_F(Screenshot, TheCEntryPointTakesThePlatformInForce) {
  pc.video().putCell(0, 0, {'C', 0x4F});
  // Filled beforehand, so that the empty string after a success proves the call cleared it.
  char error[128] = "untouched";
  ASSERT_EQ(fieldbox_screenshot(path("c.png").c_str(), error, sizeof error), 0) << error;
  EXPECT_STREQ(error, "");
  PixelBuffer written;
  std::string reason;
  ASSERT_TRUE(readPng(path("c.png"), written, reason)) << reason;
  PixelBuffer expected;
  screenImage(pc, *systemFont(reason), {}, expected);
  EXPECT_EQ(written.pixels, expected.pixels);

  // Failures come back as -1 with the reason cut to the room given.
  char small[8];
  EXPECT_EQ(fieldbox_screenshot(path("none/x.png").c_str(), small, sizeof small), -1);
  // Eight bytes hold seven characters and the closing zero.
  EXPECT_EQ(std::string(small), "fieldbo");
  // With no room for a reason, the failure is still told by the result alone.
  EXPECT_EQ(fieldbox_screenshot(nullptr, nullptr, 0), -1);
}

}  // namespace
}  // namespace fieldbox::window
