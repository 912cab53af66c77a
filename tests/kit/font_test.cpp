// Fonts read from small PSF and .hex files the tests write, the search
// order with its override, and the system's font as the scripts install it.
#include "fieldbox/kit/font.hpp"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "fieldbox/kit/cp437.hpp"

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

// A font like Uni2-VGA16 in miniature: every PC character on its own glyph
// (glyph c for character c), but for the two its table folds. The double
// line CDh is listed after the single line on glyph C4h, and the blank FFh
// after the space on glyph 20h, as Uni2-VGA16 does.
std::vector<std::uint8_t> foldingPsf() {
  std::vector<std::pair<int, std::uint16_t>> table;
  for (int c = 1; c < 256; ++c) {
    if (c == 0xCD || c == 0xFF) continue;
    table.emplace_back(c, static_cast<std::uint16_t>(cp437ToUnicode(static_cast<std::uint8_t>(c))));
    if (c == 0xC4) table.emplace_back(c, 0x2550);
    if (c == 0x20) table.emplace_back(c, 0x00A0);
  }
  return psf1(16, table);
}

TEST_F(FontFiles, ACharacterATableFoldsOntoAnotherComesFromTheNextFont) {
  const std::string folding = write("folding.psf", foldingPsf());
  // The next font draws the double line, the single line and the
  // no-break space each on its own: only the double line is taken.
  const std::string doubleLine = std::string(12, '0') + "FF00FF" + std::string(14, '0');
  const std::string singleLine = std::string(14, '0') + "FF" + std::string(16, '0');
  const std::string noBreak = std::string(30, '0') + "AA";
  const std::string hex =
      write("next.hex", text("2550:" + doubleLine + "\n2500:" + singleLine + "\n00A0:" + noBreak + "\n"));
  Font font;
  std::string error;
  ASSERT_TRUE(loadFont({"", {folding, hex}}, font, error)) << error;
  EXPECT_EQ(font.files, (std::vector<std::string>{folding, hex}));
  EXPECT_EQ(font.glyph(0xCD)[6], 0xFF);
  EXPECT_EQ(font.glyph(0xCD)[7], 0x00);
  EXPECT_EQ(font.glyph(0xC4)[0], 0xC4);  // the glyph's own character keeps it
  EXPECT_EQ(font.glyph(0xFF)[0], 0x20);  // the blanks are meant alike: no fold
  EXPECT_EQ(font.glyph(0x00)[0], 0x20);
  EXPECT_EQ(font.missing(), 0U);
  EXPECT_EQ(font.foldedCount(), 0U);

  // With no later font to draw it, the double line keeps the shared glyph.
  ASSERT_TRUE(loadFont({folding, {}}, font, error)) << error;
  EXPECT_EQ(font.glyph(0xCD)[0], 0xC4);
  EXPECT_TRUE(font.folded[0xCD]);
  EXPECT_EQ(font.missing(), 0U);
  EXPECT_EQ(font.foldedCount(), 1U);
}

TEST_F(FontFiles, AGlyphOfItsOwnAnywhereInTheTableWinsOverAFold) {
  // The double line CDh (U+2550) folded onto the single line C4h (U+2500)
  // before or after its own glyph.
  struct Case {
    std::vector<std::pair<int, std::uint16_t>> table;
    int doubleLine, singleLine;
  };
  const Case cases[] = {{{{1, 0x2500}, {1, 0x2550}, {7, 0x2550}}, 7, 1},
                        {{{1, 0x2550}, {3, 0x2500}, {3, 0x2550}}, 1, 3}};
  for (const Case& c : cases) {
    Font font;
    std::string error;
    ASSERT_TRUE(addFontData(font, psf1(16, c.table), error)) << error;
    EXPECT_EQ(font.glyph(0xCD)[0], c.doubleLine);
    EXPECT_EQ(font.glyph(0xC4)[0], c.singleLine);
    EXPECT_EQ(font.foldedCount(), 0U);
  }
}

constexpr const char* kVgaFace = "/usr/share/consolefonts/Uni2-VGA16.psf.gz";
constexpr const char* kUnifont = "/usr/share/unifont/unifont.hex";

// With both font packages installed, as scripts/install-deps.sh does.
TEST(SystemFont, EveryCharacterHasAGlyphOfItsOwnButTheBlanksAndTheVgaFaceKeepsItsOwn) {
  std::string error;
  const Font* font = systemFont(error);
  ASSERT_NE(font, nullptr) << error;
  ASSERT_EQ(font->files, (std::vector<std::string>{kVgaFace, kUnifont}));
  EXPECT_EQ(font->height, 16);
  EXPECT_EQ(font->missing(), 0U);
  EXPECT_EQ(font->foldedCount(), 0U);
  std::map<std::vector<std::uint8_t>, std::vector<int>> byGlyph;
  for (int c = 0; c < 256; ++c) {
    const std::uint8_t* lines = font->glyph(static_cast<std::uint8_t>(c));
    byGlyph[{lines, lines + 16}].push_back(c);
  }
  for (const auto& [lines, characters] : byGlyph) {
    if (characters.size() > 1) {
      EXPECT_EQ(characters, (std::vector<int>{0x00, 0x20, 0xFF}));
    }
  }
  EXPECT_EQ(byGlyph.size(), 254U);

  // The VGA face alone folds 44 characters onto 13 glyphs; everything it
  // draws on its own is what the window shows.
  Font vga;
  ASSERT_TRUE(addFontFile(vga, kVgaFace, error)) << error;
  EXPECT_EQ(vga.foldedCount(), 44U - 13U);
  EXPECT_TRUE(vga.folded[0xC9]);
  EXPECT_TRUE(vga.folded[0x1E]);
  EXPECT_FALSE(vga.folded[0xDA]);
  for (int c = 0; c < 256; ++c) {
    const auto character = static_cast<std::uint8_t>(c);
    if (!vga.present[character] || vga.folded[character]) continue;
    EXPECT_TRUE(std::equal(vga.glyph(character), vga.glyph(character) + 16, font->glyph(character))) << c;
  }
  // The double line's glyph reaches both edges of its cell on some line.
  bool edgeToEdge = false;
  for (int y = 0; y < 16; ++y) edgeToEdge = edgeToEdge || font->glyph(0xCD)[y] == 0xFF;
  EXPECT_TRUE(edgeToEdge);
}

}  // namespace
}  // namespace fieldbox::kit
