// The screen writer: adapter detection, runs of cells with and without the
// retrace wait, and the line buffer filler.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fieldbox/emulated_pc.hpp"
#include "fieldbox/fieldbox.hpp"
#include "screen/cell_stores.hpp"
#include "support/machine_fixture.hpp"
#include "support/screen_text.hpp"

namespace fieldbox::test {
namespace {

std::uint16_t position(std::uint8_t row, std::uint8_t column) { return static_cast<std::uint16_t>(row << 8 | column); }

class WriterTest : public MachineTest {
 protected:
  Video& video() { return pc.video(); }
  void write(std::uint8_t row, std::uint8_t column, std::string_view text, std::uint16_t attributeWord = 0x1F) {
    ZAPWRT(position(row, column), attributeWord, text);
  }
  std::string rows(ScreenArea area) { return joinRows(screenRows(video(), area)); }
};

struct DetectionCase {
  const char* name;
  Adapter adapter;
  std::uint16_t segment;
  std::uint8_t wait;
};

TEST_F(WriterTest, DetectionTable) {
  const DetectionCase cases[] = {
      {"code 00h", Adapter::withDisplayCode(0x00), 0xB800, 0},
      {"code 01h", Adapter::withDisplayCode(0x01), 0xB000, 0},
      {"code 02h", Adapter::withDisplayCode(0x02), 0xB800, 1},
      {"code 04h", Adapter::withDisplayCode(0x04), 0xB800, 0},
      {"code 05h", Adapter::withDisplayCode(0x05), 0xB000, 0},
      {"code 06h", Adapter::withDisplayCode(0x06), 0xB800, 0},
      {"code 07h", Adapter::withDisplayCode(0x07), 0xB000, 0},
      {"code 08h", Adapter::withDisplayCode(0x08), 0xB800, 0},
      {"code 0Ah", Adapter::withDisplayCode(0x0A), 0xB800, 0},
      {"code 0Bh", Adapter::withDisplayCode(0x0B), 0xB000, 0},
      {"code 0Ch", Adapter::withDisplayCode(0x0C), 0xB800, 0},
      {"code FFh", Adapter::withDisplayCode(0xFF), 0xB000, 0},
      {"EGA colour", Adapter::ega(false), 0xB800, 0},
      {"EGA mono", Adapter::ega(true), 0xB000, 0},
      {"equipment 80 x 25 mono", Adapter::equipmentOnly(3), 0xB000, 0},
      {"equipment 80 x 25 colour", Adapter::equipmentOnly(2), 0xB800, 1},
      {"equipment 40 x 25 colour", Adapter::equipmentOnly(1), 0xB800, 1},
      {"equipment none", Adapter::equipmentOnly(0), 0xB800, 1},
  };
  for (const DetectionCase& c : cases) {
    video().setAdapter(c.adapter);
    ZSEG = 0x1234;
    ZWAIT = 7;
    ZAPINI();
    EXPECT_EQ(ZSEG, c.segment) << c.name;
    EXPECT_EQ(ZWAIT, c.wait) << c.name;
  }
}

TEST_F(WriterTest, DefaultMachineNeedsNoWait) {
  ZAPINI();
  EXPECT_EQ(ZSEG, 0xB800);
  EXPECT_EQ(ZWAIT, 0);
}

TEST_F(WriterTest, FiveCellsAtColumn78GoOnAtTheNextRow) {
  ZAPINI();
  write(0, 78, "ABCDE");
  EXPECT_EQ(rows({0, 75, 1, 5}) + rows({1, 0, 1, 5}), "\n   AB\nCDE  ") << screenText(video(), {0, 0, 2, 0});
  EXPECT_EQ(joinRows(attributeRows(video(), {0, 78, 1, 2})), "\n1F1F");
  EXPECT_EQ(joinRows(attributeRows(video(), {1, 0, 1, 4})), "\n1F1F1F07");
}

TEST_F(WriterTest, PageOneStartsAt4096) {
  ZAPINI();
  video().setActivePage(1);
  write(2, 3, "Hi", 0x4E);
  const auto memory = video().memory(0xB800);
  EXPECT_EQ(memory[4422], 'H');
  EXPECT_EQ(memory[4423], 0x4E);
  EXPECT_EQ(memory[4424], 'i');
  EXPECT_EQ(pageRows(video(), 0, {2, 0, 1, 8})[0], "        ");
  EXPECT_EQ(screenRows(video(), {2, 0, 1, 8})[0], "   Hi   ");
}

TEST_F(WriterTest, FollowsTheColumnsOfTheMode) {
  ZAPINI();
  video().setMode(1);
  write(0, 38, "WXYZ");
  EXPECT_EQ(rows({0, 36, 1, 4}), "\n  WX");
  EXPECT_EQ(rows({1, 0, 1, 3}), "\nYZ ");
  pc.biosData().setWord(kBiosScreenColumns, 0x0128);  // only the low byte, 40, counts
  write(2, 1, "Q");
  EXPECT_EQ(rows({2, 0, 1, 3}), "\n Q ");
}

TEST_F(WriterTest, MonochromeModeWritesSegmentB000) {
  video().setAdapter(Adapter::withDisplayCode(kDisplayMda));
  video().setMode(7);
  ZAPINI();
  write(24, 76, "mono", 0x70);
  EXPECT_EQ(rows({24, 76, 1, 4}), "\nmono");
  EXPECT_EQ(video().memory(0xB800)[(24 * 80 + 76) * 2], ' ');
}

TEST_F(WriterTest, ZapwrtAlwaysWritesAttributes) {
  ZAPINI();
  write(3, 0, "abc", 0x8F1E);
  EXPECT_EQ(rows({3, 0, 1, 3}), "\nabc");
  EXPECT_EQ(joinRows(attributeRows(video(), {3, 0, 1, 3})), "\n1E1E1E");
}

// The writer stores many cells at a time where it can; every run length
// and starting column must still give each cell its own character and the
// attribute, and touch nothing after the run.
TEST_F(WriterTest, EveryRunLengthAndStartGivesExactlyItsCells) {
  ZAPINI();
  for (std::size_t length = 1; length <= 100; ++length) {
    for (std::uint8_t column : {std::uint8_t{0}, std::uint8_t{1}, std::uint8_t{7}}) {
      video().fill({' ', 0x07});
      std::string text(length, ' ');
      for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>('!' + (i * 7 + length) % 90);
      write(2, column, text, 0x4E);
      const auto cells = static_cast<std::size_t>(column) + length;
      const std::string shown = joinRows(screenRows(video(), {2, 0, 2, 80}));
      const std::string flat = shown.substr(1, 80) + shown.substr(82, 80);
      EXPECT_EQ(flat.substr(column, length), text) << length << " cells at column " << int{column};
      EXPECT_EQ(flat.substr(cells, 160 - cells), std::string(160 - cells, ' ')) << length;
      const std::string attributes = joinRows(attributeRows(video(), {2, 0, 2, 80}));
      const std::string flatAttributes = attributes.substr(1, 160) + attributes.substr(162, 160);
      std::string expected(2 * column, '0');
      for (std::size_t i = 0; i < static_cast<std::size_t>(column); ++i) expected.replace(2 * i, 2, "07");
      for (std::size_t i = 0; i < length; ++i) expected += "4E";
      while (expected.size() < 320) expected += "07";
      EXPECT_EQ(flatAttributes, expected) << length << " cells at column " << int{column};
    }
  }
}

// The cells are stored many at a time, in steps of up to 128, with what is
// left over done apart: at every width this processor has, every length
// up to past two of the longest steps and a whole page, from every byte
// of a word, gives each cell and nothing beyond.
TEST_F(WriterTest, EveryWidthStoresExactlyTheCellsOfARun) {
  constexpr std::size_t kGuard = 64;
  std::vector<std::size_t> lengths;
  for (std::size_t n = 0; n <= 300; ++n) lengths.push_back(n);
  lengths.push_back(2000);
  std::string text(2000 + 8, ' ');
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>(i * 37 + 11);
  for (VectorWidth width : {VectorWidth::plain, VectorWidth::wide, VectorWidth::widest}) {
    if (!vectorWidthAvailable(width)) continue;
    for (std::size_t length : lengths) {
      for (std::size_t from : {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{6}}) {
        std::vector<std::uint8_t> memory(2 * length + 2 * kGuard + 8, 0xA5);
        std::vector<std::uint8_t> expected = memory;
        const std::size_t at = kGuard + from;
        for (std::size_t i = 0; i < length; ++i) {
          expected[at + 2 * i] = static_cast<std::uint8_t>(text[from + i]);
          expected[at + 2 * i + 1] = 0x4E;
        }
        storeCellsAt(width, memory.data() + at, text.data() + from, length, 0x4E);
        ASSERT_EQ(memory, expected) << "width " << static_cast<int>(width) << " length " << length << " from " << from;
      }
    }
  }
}

TEST_F(WriterTest, Zapwrt2CharacterModeLeavesAttributes) {
  ZAPINI();
  write(4, 0, "......", 0x2A);
  ZAPWRT2(position(4, 1), 0x8070, std::string_view("xyz"));
  EXPECT_EQ(rows({4, 0, 1, 6}), "\n.xyz..");
  EXPECT_EQ(joinRows(attributeRows(video(), {4, 0, 1, 6})), "\n2A2A2A2A2A2A");
  ZAPWRT2(position(4, 0), 0x7F31, std::string_view("pq"));  // bit 7 clear: attributes too
  EXPECT_EQ(joinRows(attributeRows(video(), {4, 0, 1, 3})), "\n31312A");
}

TEST_F(WriterTest, CountZeroTouchesNothing) {
  video().scriptStatus(0x09);
  ZSEG = 0xB800;
  ZWAIT = 1;
  const std::vector<std::uint8_t> before(video().memory(0xB800).begin(), video().memory(0xB800).end());
  ZAPWRT(position(0, 0), 0x1F, std::string_view{});
  ZAPWRT2(position(0, 0), 0x1F, std::string_view{});
  EXPECT_EQ(video().statusReads(), 0U);
  EXPECT_EQ(pc.interruptMaskCount(), 0U);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), video().memory(0xB800).begin()));
}

TEST_F(WriterTest, WritesOutsideTheBackedMemoryAreDropped) {
  ZAPINI();
  pc.biosData().setWord(kBiosActivePageOffset, 0x7FFC);
  write(0, 0, "ABCD");  // two cells backed, two past the end
  const auto memory = video().memory(0xB800);
  EXPECT_EQ(memory[0x7FFC], 'A');
  EXPECT_EQ(memory[0x7FFE], 'B');
  EXPECT_EQ(memory[0x7FFF], 0x1F);
  pc.biosData().setWord(kBiosActivePageOffset, 0xFFFC);
  write(0, 0, "WXYZ");  // wraps at 65536 onto offset 0
  EXPECT_EQ(memory[0], 'Y');
  EXPECT_EQ(memory[2], 'Z');
  const std::vector<std::uint8_t> colour(memory.begin(), memory.end());
  const auto mono = video().memory(kMonochromeSegment);
  const std::vector<std::uint8_t> monochrome(mono.begin(), mono.end());
  ZSEG = 0xA000;  // a segment nothing backs
  write(0, 0, "nothing");
  EXPECT_TRUE(std::equal(colour.begin(), colour.end(), memory.begin()));
  EXPECT_TRUE(std::equal(monochrome.begin(), monochrome.end(), mono.begin()));
}

// With the status register always in the vertical retrace, the count of
// cells still to write decides between a burst and one cell at a time.
TEST_F(WriterTest, BurstsInTheVerticalRetrace) {
  struct Case {
    std::size_t cells;
    bool characterMode;
    std::uint64_t reads;
  };
  const Case cases[] = {
      {10, false, 10},  {15, false, 15},   {16, false, 1}, {100, false, 1}, {143, false, 1}, {144, false, 2},
      {200, false, 58}, {256, false, 114}, {1, true, 1},   {127, true, 1},  {128, true, 2},  {256, true, 1},
  };
  video().setAdapter(Adapter::withDisplayCode(kDisplayCga));
  video().scriptStatus(kStatusRetrace | kStatusVerticalRetrace);
  ZAPINI();
  ASSERT_EQ(ZWAIT, 1);
  for (const Case& c : cases) {
    video().fill({' ', 0x07});
    video().resetStatusReads();
    const std::string text(c.cells, 'w');
    ZAPWRT2(position(0, 0), c.characterMode ? 0x8000 | 0x1F : 0x1F, text);
    EXPECT_EQ(video().statusReads(), c.reads) << c.cells << (c.characterMode ? " characters" : " cells");
    EXPECT_EQ(pc.interruptMaskCount(), pc.interruptUnmaskCount()) << c.cells;
    EXPECT_TRUE(pc.interruptsEnabled()) << c.cells;
    EXPECT_EQ(video().cell(0, 0).character, 'w');
    const auto last = static_cast<std::uint8_t>((c.cells - 1) % 80);
    EXPECT_EQ(video().cell(static_cast<std::uint8_t>((c.cells - 1) / 80), last).character, 'w') << c.cells;
    EXPECT_EQ(video().cell(0, 0).attribute, c.characterMode ? 0x07 : 0x1F) << c.cells;
  }
}

// Interrupts are masked for each status read that precedes a cell and
// unmasked once the cell is in; a burst is one mask for all its cells.
TEST_F(WriterTest, WaitedWritesMaskAndUnmaskAroundEachCell) {
  video().setAdapter(Adapter::withDisplayCode(kDisplayCga));
  video().scriptStatus(kStatusRetrace | kStatusVerticalRetrace);
  ZAPINI();
  write(0, 0, std::string(10, 'x'));
  EXPECT_EQ(pc.interruptMaskCount(), 10U);
  EXPECT_EQ(pc.interruptUnmaskCount(), 10U);
  write(0, 0, std::string(20, 'x'));
  EXPECT_EQ(pc.interruptMaskCount(), 11U);
  EXPECT_EQ(pc.interruptUnmaskCount(), 11U);
  ZWAIT = 0;
  write(0, 0, std::string(20, 'x'));
  EXPECT_EQ(pc.interruptMaskCount(), 11U);
}

// A caller that has interrupts masked finds them masked again on return,
// after cells one at a time and after a burst alike.
TEST_F(WriterTest, WaitedWritesGiveBackTheCallersMaskedInterrupts) {
  video().setAdapter(Adapter::withDisplayCode(kDisplayCga));
  video().scriptStatus(kStatusRetrace | kStatusVerticalRetrace);
  ZAPINI();
  for (const std::size_t cells : {std::size_t{10}, std::size_t{20}, std::size_t{200}}) {
    pc.interruptsDisable();
    write(0, 0, std::string(cells, 'x'));
    EXPECT_FALSE(pc.interruptsEnabled()) << cells;
    pc.interruptsEnable();
  }
  EXPECT_EQ(rows({0, 0, 1, 3}), "\nxxx");
}

// Outside the vertical retrace each cell waits for a running horizontal
// retrace to end and the next one to start: it goes in only after the
// register has shown bit 0 clear and then set.
TEST_F(WriterTest, CyclingStatusWritesEachCellAtTheStartOfARetrace) {
  video().setAdapter(Adapter::withDisplayCode(kDisplayCga));
  video().scriptStatus({kStatusRetrace, 0x00, kStatusRetrace});
  ZAPINI();
  std::vector<std::string> seen;  // row 0's first cells at each read
  video().setStatusObserver([&](std::uint8_t status) {
    seen.push_back(std::to_string(status) + ":" + screenRows(video(), {0, 0, 1, 4})[0]);
  });
  write(0, 0, "abcd");
  video().setStatusObserver({});
  const std::vector<std::string> expected = {
      "1:    ", "0:    ", "1:    ",  // a
      "1:a   ", "0:a   ", "1:a   ",  // b
      "1:ab  ", "0:ab  ", "1:ab  ",  // c
      "1:abc ", "0:abc ", "1:abc ",  // d
  };
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(rows({0, 0, 1, 4}), "\nabcd");
  EXPECT_EQ(pc.interruptMaskCount(), 4U);
  EXPECT_EQ(pc.interruptUnmaskCount(), 4U);
}

// The default timing model lets every wait end, whatever the run.
TEST_F(WriterTest, TimingModelEndsEveryWait) {
  video().setAdapter(Adapter::withDisplayCode(kDisplayCga));
  ZAPINI();
  std::string page;
  for (int i = 0; i < 2000; ++i) page += static_cast<char>('a' + i % 26);
  write(0, 0, page);
  EXPECT_EQ(rows({24, 74, 1, 6}), "\n" + page.substr(1994));
  EXPECT_GT(video().statusReads(), 0U);
  EXPECT_EQ(pc.interruptMaskCount(), pc.interruptUnmaskCount());
  EXPECT_TRUE(pc.interruptsEnabled());
}

TEST_F(WriterTest, ZclrstrzFillsExactlyStr) {
  ZCLRSTRZ();
  EXPECT_EQ(std::string(STR, 80), std::string(80, ' '));
  EXPECT_EQ(CFUNCTIONS[0], 'K');  // the public data beside it are as loaded
  EXPECT_EQ(ACTIVET, 0);
  reloadLibrary();
  EXPECT_EQ(std::string(STR, 80), std::string(kBanner));
}

}  // namespace
}  // namespace fieldbox::test
