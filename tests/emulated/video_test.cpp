// The emulated display: modes and the BIOS data area, pages and cursors,
// screen memory bounds, the adapter the detection services describe, and
// the status register.
#include "fieldbox/emulated/video.hpp"

#include <gtest/gtest.h>

#include <cstdint>

#include "fieldbox/emulated_pc.hpp"
#include "fieldbox/fieldbox.hpp"
#include "support/screen_text.hpp"

namespace fieldbox::test {
namespace {

TEST(Video, StartsAsAVgaInMode3WithABlankScreen) {
  EmulatedPc pc;
  const Video& video = pc.video();
  EXPECT_EQ(video.mode(), 3);
  EXPECT_EQ(video.columns(), 80);
  EXPECT_EQ(video.rows(), 25);
  EXPECT_EQ(video.textSegment(), kColourSegment);
  const DisplayCombination combination = pc.videoGetDisplayCombination();
  EXPECT_EQ(combination.functionCode, 0x1A);
  EXPECT_EQ(combination.activeDisplay, kDisplayVgaColour);
  // Bits 4 and 5 of the equipment word give the display the machine starts with; 0x20 is 80-column
  // colour.
  EXPECT_EQ(pc.biosData().word(kBiosEquipmentList) & 0x30, 0x20);
  // Rows and columns count from 0, so this is the last cell of the 25 by 80 screen, where a clear
  // that stopped short would show.
  const Video::Cell blank = video.cell(24, 79);
  EXPECT_EQ(blank.character, ' ');
  EXPECT_EQ(blank.attribute, 0x07);
}

// The values expected after a mode is set. A page size is in bytes and larger than the text needs:
// 80 columns by 25 rows at two bytes a cell take 4000 bytes, in a page of 0x1000 (4096).
struct ModeCase {
  std::uint8_t mode;
  std::uint8_t columns;
  std::uint16_t pageSize;
  std::uint16_t segment;
  std::uint16_t cursorShape;
};

TEST(Video, SetModeKeepsTheBiosDataAreaAsTheBiosDoes) {
  const ModeCase cases[] = {
      {0, 40, 0x0800, kColourSegment, 0x0607},     {1, 40, 0x0800, kColourSegment, 0x0607},
      {2, 80, 0x1000, kColourSegment, 0x0607},     {3, 80, 0x1000, kColourSegment, 0x0607},
      {4, 40, 0x4000, kColourSegment, 0x0607},     {6, 80, 0x4000, kColourSegment, 0x0607},
      {7, 80, 0x1000, kMonochromeSegment, 0x0B0C},
  };
  for (const ModeCase& c : cases) {
    EmulatedPc pc;
    Video& video = pc.video();
    // The cursor and the page are moved off zero first, so the zeros checked below come from
    // setMode and not from a fresh machine.
    video.setCursorPosition(0, 5, 6);
    video.setActivePage(1);
    video.setMode(c.mode);
    const BiosDataArea& bios = pc.biosData();
    // The mode is widened to int for the failure message, because a std::uint8_t would be streamed
    // as a character.
    EXPECT_EQ(bios.byte(kBiosVideoMode), c.mode) << int{c.mode};
    EXPECT_EQ(bios.word(kBiosScreenColumns), c.columns) << int{c.mode};
    EXPECT_EQ(bios.word(kBiosPageSize), c.pageSize) << int{c.mode};
    EXPECT_EQ(bios.word(kBiosActivePageOffset), 0) << int{c.mode};
    EXPECT_EQ(bios.byte(kBiosActivePage), 0) << int{c.mode};
    EXPECT_EQ(bios.word(kBiosCursorPositions), 0) << int{c.mode};
    EXPECT_EQ(bios.word(kBiosCursorShape), c.cursorShape) << int{c.mode};
    EXPECT_EQ(video.textSegment(), c.segment) << int{c.mode};
    // The BIOS service must report the same state as the data area just read.
    const VideoModeInfo info = pc.videoGetCurrentMode();
    EXPECT_EQ(info.mode, c.mode);
    EXPECT_EQ(info.columns, c.columns);
    EXPECT_EQ(info.activePage, 0);
  }
}

TEST(Video, SetModeClearsTheTextPagesUnlessBit7AsksToKeepThem) {
  EmulatedPc pc;
  Video& video = pc.video();
  video.putCell(3, 4, {'X', 0x1F});
  // 0x83 is mode 3 with bit 7 set, so the X written above has to survive the mode change.
  video.setMode(0x83);
  EXPECT_EQ(video.cell(3, 4).character, 'X');
  video.setMode(3);
  EXPECT_EQ(video.cell(3, 4).character, ' ');
  EXPECT_EQ(video.cell(3, 4).attribute, 0x07);
  video.setMode(9);  // not a mode of these adapters: ignored
  EXPECT_EQ(video.mode(), 3);
}

TEST(Video, EightPagesEachWithItsOwnCursor) {
  EmulatedPc pc;
  Video& video = pc.video();
  // Each page gets a different position, and all are set before any is read back: with one shared
  // cursor, every page would answer row 8, column 21, the values of page 7.
  for (std::uint8_t page = 0; page < 8; ++page) {
    pc.videoSetCursorPosition(page, static_cast<std::uint8_t>(page + 1), static_cast<std::uint8_t>(page * 3));
  }
  for (std::uint8_t page = 0; page < 8; ++page) {
    const CursorInfo cursor = pc.videoGetCursorPositionAndShape(page);
    EXPECT_EQ(cursor.row, page + 1);
    EXPECT_EQ(cursor.column, page * 3);
    EXPECT_EQ(video.pageOffset(page), page * 0x1000);
  }
  video.setActivePage(5);
  EXPECT_EQ(video.activePage(), 5);
  EXPECT_EQ(pc.biosData().word(kBiosActivePageOffset), 0x5000);
  EXPECT_EQ(pc.videoGetCurrentMode().activePage, 5);
  video.setActivePage(8);  // no such page
  EXPECT_EQ(video.activePage(), 5);

  // Mode 1 has 40 columns and pages of 0x800 bytes, so page 7 starts at 0x3800 rather than the
  // 0x7000 it has in mode 3. The offset must follow the current mode's page size.
  video.setMode(1);
  video.setActivePage(7);
  EXPECT_EQ(pc.biosData().word(kBiosActivePageOffset), 7 * 0x800);
}

TEST(Video, CellsAreReadFromTheActivePage) {
  EmulatedPc pc;
  Video& video = pc.video();
  video.setActivePage(1);
  video.putCell(2, 3, {'Q', 0x4E});
  // Page 1 starts at byte 4096, and row 2, column 3 is cell 2 * 80 + 3 = 163 at two bytes each:
  // 4096 + 326 = 4422. The character comes first and its attribute in the next byte.
  EXPECT_EQ(video.memory(kColourSegment)[4422], 'Q');
  EXPECT_EQ(video.memory(kColourSegment)[4423], 0x4E);
  EXPECT_EQ(video.cell(2, 3).character, 'Q');
  EXPECT_EQ(video.cellOnPage(0, 2, 3).character, ' ');
  // The rectangle is row 2, column 0, one row high and six columns wide, which puts the Q fourth
  // in the text.
  EXPECT_EQ(pageRows(video, 1, {2, 0, 1, 6})[0], "   Q  ");
}

TEST(Video, CursorShapeIsSetAndReadBack) {
  EmulatedPc pc;
  // Bit 5 of the start line hides the cursor on a PC. It has to come back as given, and in the
  // data area the start line is the high byte and the end line the low one: 0x2007.
  pc.videoSetCursorShape(0x20, 0x07);
  const CursorInfo cursor = pc.videoGetCursorPositionAndShape(0);
  EXPECT_EQ(cursor.startLine, 0x20);
  EXPECT_EQ(cursor.endLine, 0x07);
  EXPECT_EQ(pc.biosData().word(kBiosCursorShape), 0x2007);
}

TEST(Video, BothSegmentsAreBackedAndNothingElse) {
  EmulatedPc pc;
  EXPECT_EQ(pc.screenMemory(kMonochromeSegment).size(), kScreenMemorySize);
  EXPECT_EQ(pc.screenMemory(kColourSegment).size(), kScreenMemorySize);
  EXPECT_TRUE(pc.screenMemory(0xA000).empty());
  // A cell read beyond the backed bytes reads as zeros.
  Video& video = pc.video();
  // The offset is poked into the data area, not set through setActivePage. The zeros read below
  // show that cells are addressed from this word: page 0 itself would give the blank's space and
  // 0x07.
  pc.biosData().setWord(kBiosActivePageOffset, 0xFFF0);
  pc.biosData().setByte(kBiosActivePage, 0);
  video.putCell(0, 0, {'Z', 0x70});  // dropped, not a crash
  EXPECT_EQ(video.cell(0, 0).character, 0);
  EXPECT_EQ(video.cell(0, 0).attribute, 0);
}

// What each service should answer for an adapter. A function code of 0x1A means the display
// combination service exists, and 0 that it does not; equipmentBits are bits 4 and 5 of the
// equipment word.
struct AdapterCase {
  const char* name;
  Adapter adapter;
  std::uint8_t functionCode;
  bool egaAnswers;
  std::uint8_t egaMode;
  std::uint16_t equipmentBits;
};

TEST(Video, TheAdapterAnswersTheDetectionServicesAsSet) {
  const AdapterCase cases[] = {
      {"CGA", Adapter::withDisplayCode(kDisplayCga), 0x1A, false, 0, 0x20},
      {"VGA mono", Adapter::withDisplayCode(kDisplayVgaMono), 0x1A, true, 1, 0x30},
      {"EGA colour", Adapter::ega(false), 0, true, 0, 0x20},
      {"EGA mono", Adapter::ega(true), 0, true, 1, 0x30},
      {"equipment mono", Adapter::equipmentOnly(3), 0, false, 0, 0x30},
      {"equipment 40 columns", Adapter::equipmentOnly(1), 0, false, 0, 0x10},
  };
  for (const AdapterCase& c : cases) {
    EmulatedPc pc;
    // The word starts with bits 4 and 5 both set and others set around them. setAdapter may
    // replace only those two: for the CGA, 0x4471 becomes 0x4441 | 0x20 = 0x4461.
    pc.biosData().setWord(kBiosEquipmentList, 0x4471);
    pc.video().setAdapter(c.adapter);
    EXPECT_EQ(pc.videoGetDisplayCombination().functionCode, c.functionCode) << c.name;
    const EgaInformation ega = pc.videoGetEgaInformation({});
    // With no EGA service the two bytes read 0xFF and 0x10, so a difference in either one counts
    // as an answer.
    const bool answered = ega.modeByte != 0xFF || ega.memoryByte != 0x10;
    EXPECT_EQ(answered, c.egaAnswers) << c.name;
    // Where nothing answers, the table's egaMode is only a filler and is not compared.
    if (answered) {
      EXPECT_EQ(ega.modeByte, c.egaMode) << c.name;
    }
    EXPECT_EQ(pc.biosData().word(kBiosEquipmentList), 0x4441 | c.equipmentBits) << c.name;
  }
}

TEST(Video, ScriptedStatusGivesAFixedValueOrARepeatingSequence) {
  EmulatedPc pc;
  Video& video = pc.video();
  video.scriptStatus(0x09);
  EXPECT_EQ(pc.portRead(kPortColourStatus), 0x09);
  EXPECT_EQ(pc.portRead(kPortColourStatus), 0x09);
  // A new script replaces the old one and starts at its first value. After the third read it
  // begins again, hence 0x01, 0x00 at the end of the expected values.
  video.scriptStatus({0x01, 0x00, 0x08});
  const std::uint8_t expected[] = {0x01, 0x00, 0x08, 0x01, 0x00};
  for (const std::uint8_t value : expected) EXPECT_EQ(pc.portRead(kPortColourStatus), value);
  // The two reads under the first script and the five under the second are counted together; a new
  // script does not reset the count.
  EXPECT_EQ(video.statusReads(), 7U);
}

// Over two frames of reads the model shows one horizontal retrace per scan
// line and one vertical retrace per frame, and bit 3 never shows without
// bit 0.
TEST(Video, TimingModelRetracesOncePerLineAndOncePerFrame) {
  EmulatedPc pc;
  std::uint8_t previous = 0;
  int retraceStarts = 0;
  int verticalStarts = 0;
  // A frame is 262 lines of 16 reads, 4192 in all, so two frames take 8384 reads.
  const int reads = 2 * 262 * 16;
  for (int i = 0; i < reads; ++i) {
    const std::uint8_t status = pc.portRead(kPortColourStatus);
    if ((status & 0x08) != 0) {
      EXPECT_NE(status & 0x01, 0);
    }
    // A retrace is counted where its bit goes from 0 to 1, so one that lasts several reads counts
    // once.
    if ((status & 0x01) != 0 && (previous & 0x01) == 0) ++retraceStarts;
    if ((status & 0x08) != 0 && (previous & 0x08) == 0) ++verticalStarts;
    previous = status;
  }
  EXPECT_EQ(verticalStarts, 2);
  // Bit 0 rises 200 times a frame and not 262, because it is also up while bit 3 is, so lines that
  // pass during the vertical retrace add no start of their own.
  EXPECT_EQ(retraceStarts, 2 * 200);  // each visible line's, then the vertical one
  EXPECT_EQ(pc.video().statusReads(), static_cast<std::uint64_t>(reads));
  EXPECT_EQ(pc.video().statusClock(), static_cast<std::uint64_t>(reads));
}

// Paced by the host's clock, the register still goes through both retraces,
// so a writer that waits for them finishes.
TEST(Video, HostPacedStatusShowsBothRetracesAndLetsWaitsEnd) {
  EmulatedPc pc;
  setPlatform(pc);
  pc.video().setAdapter(Adapter::equipmentOnly(2));
  pc.video().useHostPacedStatus();
  bool sawHorizontal = false;
  bool sawVertical = false;
  // The loop has no limit on its reads and ends only when both retraces have been seen.
  while (!(sawHorizontal && sawVertical)) {
    const std::uint8_t status = pc.portRead(kPortColourStatus);
    sawVertical = sawVertical || (status & 0x08) != 0;
    // The comparison is with the whole byte, since bit 0 alone is also set during a vertical
    // retrace.
    sawHorizontal = sawHorizontal || status == 0x01;
  }
  ZAPINI();
  EXPECT_EQ(ZWAIT, 1);
  const std::string text(200, 'x');
  ZAPWRT(0x0000, 0x07, text);
  // The 200 characters run on across the 80-column rows: two full rows, then 40 cells of the
  // third, with the rest of it still blank.
  const auto rows = screenRows(pc.video(), {0, 0, 3, 80});
  EXPECT_EQ(rows[0] + rows[1] + rows[2].substr(0, 40), std::string(200, 'x'));
  EXPECT_EQ(rows[2].substr(40), std::string(40, ' '));
  EXPECT_TRUE(pc.interruptsEnabled());
  // The machine is local to this test, so the default platform is put back in force before it is
  // destroyed.
  restoreDefaultPlatform();
}

}  // namespace
}  // namespace fieldbox::test
