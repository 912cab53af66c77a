// Fonts read from small PSF and .hex files the tests write, the search
// order with its override, and the system's font as the scripts install it.
#include "fieldbox/kit/font.hpp"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>

namespace fieldbox::kit {
namespace {

namespace fs = std::filesystem;

class FontFiles : public ::testing::Test {
 protected:
  FontFiles() {
    folder_ = fs::temp_directory_path() / ("fieldbox-font-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_);
  }
  ~FontFiles() override { fs::remove_all(folder_); }

  std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const fs::path path = folder_ / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }
  std::string writeGzip(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::string path = (folder_ / name).string();
    gzFile file = gzopen(path.c_str(), "wb");
    gzwrite(file, bytes.data(), static_cast<unsigned>(bytes.size()));
    gzclose(file);
    return path;
  }

  fs::path folder_;
};

// A PSF1 font of 256 glyphs, glyph i's first line i and its other lines 0;
// table maps glyph index to one code point (or none).
std::vector<std::uint8_t> psf1(std::uint8_t height, const std::vector<std::pair<int, std::uint16_t>>& table) {
  std::vector<std::uint8_t> bytes = {0x36, 0x04, static_cast<std::uint8_t>(table.empty() ? 0 : 2), height};
  for (int g = 0; g < 256; ++g) {
    bytes.push_back(static_cast<std::uint8_t>(g));
    bytes.insert(bytes.end(), height - 1, 0);
  }
  if (table.empty()) return bytes;
  for (int g = 0; g < 256; ++g) {
    for (const auto& [glyph, codePoint] : table) {
      if (glyph != g) continue;
      bytes.push_back(static_cast<std::uint8_t>(codePoint & 0xFF));
      bytes.push_back(static_cast<std::uint8_t>(codePoint >> 8));
    }
    bytes.push_back(0xFF);
    bytes.push_back(0xFF);
  }
  return bytes;
}

void putWord(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A PSF2 font of glyphCount glyphs 8 dots wide (unless width says not),
// glyph i's first line 0x80 | i, with a UTF-8 table of one entry a glyph.
std::vector<std::uint8_t> psf2(std::uint32_t width, const std::vector<std::string>& table) {
  const std::uint32_t height = 16;
  const auto glyphs = static_cast<std::uint32_t>(table.size());
  std::vector<std::uint8_t> bytes;
  for (std::uint32_t word : {0x864AB572u, 0u, 32u, 1u, glyphs, height, height, width}) putWord(bytes, word);
  for (std::uint32_t g = 0; g < glyphs; ++g) {
    bytes.push_back(static_cast<std::uint8_t>(0x80 | g));
    bytes.insert(bytes.end(), height - 1, 0);
  }
  for (const std::string& entry : table) {
    bytes.insert(bytes.end(), entry.begin(), entry.end());
    bytes.push_back(0xFF);
  }
  return bytes;
}

std::vector<std::uint8_t> text(const std::string& s) { return {s.begin(), s.end()}; }

TEST_F(FontFiles, APsfWithAUnicodeTableIsLookedUpByWhatEachCharacterShows) {
  // Glyph 5 is the smiley U+263A (the PC's 01h), glyph 9 the capital A
  // and the Greek capital sigma (E4h), glyph 200 the double corner (C9h).
  const std::string path = write("table.psf", psf1(16, {{5, 0x263A}, {9, 'A'}, {9, 0x03A3}, {200, 0x2554}}));
  Font font;
  std::string error;
  ASSERT_TRUE(addFontFile(font, path, error)) << error;
  EXPECT_EQ(font.height, 16);
  EXPECT_EQ(font.glyph(0x01)[0], 5);
  EXPECT_EQ(font.glyph('A')[0], 9);
  EXPECT_EQ(font.glyph(0xE4)[0], 9);
  EXPECT_EQ(font.glyph(0xC9)[0], 200);
  EXPECT_TRUE(font.present[0xC9]);
  EXPECT_FALSE(font.present['B']);
  EXPECT_EQ(font.missing(), 252U);
  EXPECT_EQ(font.files, std::vector<std::string>{path});
}

TEST_F(FontFiles, APsfWithoutATableIsInThePcsOwnOrderAndMayBeGzipped) {
  const std::string path = writeGzip("plain.psf.gz", psf1(14, {}));
  Font font;
  std::string error;
  ASSERT_TRUE(addFontFile(font, path, error)) << error;
  EXPECT_EQ(font.height, 14);
  EXPECT_EQ(font.missing(), 0U);
  for (int c = 0; c < 256; ++c) EXPECT_EQ(font.glyph(static_cast<std::uint8_t>(c))[0], c);
}

TEST_F(FontFiles, PsfVersionTwoWithUtf8TableAndSequences) {
  // Glyph 1's entry has a sequence after FEh (an e with a combining acute)
  // which must not be taken as the e itself.
  std::string second = "\xC3\xA9";  // U+00E9, the PC's 82h
  second += '\xFE';
  second += "e\xCC\x81";
  const std::string path = write("v2.psf", psf2(8, {"\xE2\x95\x90", second, "Z"}));
  Font font;
  std::string error;
  ASSERT_TRUE(addFontFile(font, path, error)) << error;
  EXPECT_EQ(font.glyph(0xCD)[0], 0x80);  // U+2550
  EXPECT_EQ(font.glyph(0x82)[0], 0x81);
  EXPECT_EQ(font.glyph('Z')[0], 0x82);
  EXPECT_FALSE(font.present['e']);
}

TEST_F(FontFiles, UnifontHexLinesForTheCodePointsThePcShows) {
  const std::string glyph(32, 'F');
  const std::string path = write("font.hex", text("0041:" + std::string(30, '0') + "7E\n" +  // A: last line 7Eh
                                                  "2302:" + glyph + "\n" +                   // the house, 7Fh
                                                  "4E00:" + std::string(64, 'F') + "\n" +    // wide: skipped
                                                  "0042:" + std::string(31, '0') + "\n"));   // short: skipped
  Font font;
  std::string error;
  ASSERT_TRUE(addFontFile(font, path, error)) << error;
  EXPECT_EQ(font.height, 16);
  EXPECT_EQ(font.glyph('A')[15], 0x7E);
  EXPECT_EQ(font.glyph('A')[0], 0);
  EXPECT_EQ(font.glyph(0x7F)[3], 0xFF);
  EXPECT_FALSE(font.present['B']);
  EXPECT_EQ(font.missing(), 254U);
}

TEST_F(FontFiles, WhatIsNoFontIsRefusedWithItsReason) {
  Font font;
  std::string error;
  EXPECT_FALSE(addFontFile(font, write("wide.psf", psf2(9, {"A"})), error));
  EXPECT_NE(error.find("9 dots wide"), std::string::npos) << error;
  EXPECT_FALSE(addFontFile(font, write("text.txt", text("hello\n")), error));
  EXPECT_NE(error.find("not a PSF or .hex font"), std::string::npos) << error;
  std::vector<std::uint8_t> cut = psf1(16, {});
  cut.resize(1000);
  EXPECT_FALSE(addFontFile(font, write("cut.psf", cut), error));
  EXPECT_NE(error.find("ends inside its glyphs"), std::string::npos) << error;
  EXPECT_FALSE(addFontFile(font, (folder_ / "none.psf").string(), error));
  EXPECT_NE(error.find("cannot be opened"), std::string::npos) << error;
  EXPECT_EQ(font.height, 0);
}

TEST_F(FontFiles, LaterFilesFillOnlyWhatEarlierOnesLackAndMustMatchTheirHeight) {
  const std::string some = write("some.psf", psf1(16, {{1, 'A'}, {2, 'B'}}));
  const std::string all = write("all.psf", psf1(16, {}));
  const std::string short14 = write("short.psf", psf1(14, {}));
  Font font;
  std::string error;
  EXPECT_FALSE(loadFont({some + ":" + short14, {}}, font, error));
  EXPECT_NE(error.find("14 lines where the font has 16"), std::string::npos) << error;
  ASSERT_TRUE(loadFont({some + ":" + all, {}}, font, error)) << error;
  EXPECT_EQ(font.glyph('A')[0], 1);
  EXPECT_EQ(font.glyph('B')[0], 2);
  EXPECT_EQ(font.glyph('C')[0], 'C');
  EXPECT_EQ(font.missing(), 0U);
  EXPECT_EQ(font.files, (std::vector<std::string>{some, all}));
}

TEST_F(FontFiles, TheSearchSkipsWhatIsNotInstalledAndNamesThePackagesWhenNothingIs) {
  const std::string all = write("all.psf", psf1(16, {}));
  Font font;
  std::string error;
  ASSERT_TRUE(
      loadFont({"", {(folder_ / "missing.psf.gz").string(), all, (folder_ / "never.hex").string()}}, font, error));
  EXPECT_EQ(font.files, std::vector<std::string>{all});

  EXPECT_FALSE(loadFont({"", {(folder_ / "missing.psf.gz").string()}}, font, error));
  EXPECT_NE(error.find("apt-get install unifont"), std::string::npos) << error;
  EXPECT_NE(error.find("console-setup-linux"), std::string::npos) << error;
  EXPECT_NE(error.find("FIELDBOX_FONT"), std::string::npos) << error;

  // The override is all that is read when set, and a file it names that
  // cannot be read is an error, not a quiet fall-back.
  EXPECT_FALSE(loadFont({(folder_ / "typo.psf").string(), {all}}, font, error));
  EXPECT_NE(error.find("typo.psf"), std::string::npos) << error;
}

TEST(SystemFont, TheInstalledFontsCoverEveryCharacter) {
  std::string error;
  const Font* font = systemFont(error);
  ASSERT_NE(font, nullptr) << error;
  EXPECT_EQ(font->height, 16);
  EXPECT_EQ(font->missing(), 0U) << "from " << font->files.front();
  // The double line's glyph reaches both edges of its cell on some line.
  bool edgeToEdge = false;
  for (int y = 0; y < 16; ++y) edgeToEdge = edgeToEdge || font->glyph(0xCD)[y] == 0xFF;
  EXPECT_TRUE(edgeToEdge);
}

}  // namespace
}  // namespace fieldbox::kit
