// The lock-key indicators read back from screen memory: when SHOWKEYS draws
// and when it does not, the Shift rule, CNFKEYS, KEYSDATA and GETKSTATS.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "fieldbox/c/keyboard.h"
#include "fieldbox/keyboard.hpp"
#include "keyboard/keyboard_fixture.hpp"
#include "support/arity.hpp"

namespace fieldbox::test {
namespace {

// The first 26 cells of the top row with the indicators at load.
const std::string kAllOff = std::string(25, ' ') + "#";
// Neighbouring places share a cell. " INSERT " fills cells 0 to 7, " CAPS " 7 to 12, " NUM " 12 to
// 16 and " SCROLL " 17 to 24, so the row is 25 cells long and the mark in cell 25 must survive.
const std::string kAllOn = " INSERT CAPS NUM  SCROLL #";

TEST_F(KeyboardTest, EachTakesTheArgumentsOfItsTableRow) {
  EXPECT_ARITY(KEYSTATS);
  EXPECT_ARITY(GETKSTATS);
  EXPECT_ARITY(KEYSDATA);
  EXPECT_ARITY(CNFKEYS);
  EXPECT_ARITY(KEYORDER);
  EXPECT_ARITY(JRCLICK);
}

TEST_F(KeyboardTest, TheBlockAtLoadIsFixedByteForByte) {
  const std::string bytes = bytesOf(savedBlock());
  using namespace std::string_literals;
  // Each indicator takes 21 bytes: 15 of text, then six more that include the length, the fill
  // character, both attributes and the zero-based column and row. Four of them make 84 bytes,
  // followed by the enabled mask, the flags last shown and the on switch, 87 in all. The s suffix
  // matters because a plain literal would end at its first zero byte.
  const std::string expected = " INSERT        "s + "\x08\x20\x07\x00\x00\x07"s + " CAPS          "s +
                               "\x06\x20\x07\x07\x00\x07"s + " NUM           "s + "\x05\x20\x07\x0C\x00\x07"s +
                               " SCROLL        "s + "\x08\x20\x07\x11\x00\x07"s + "\x0F\xFF\x00"s;
  ASSERT_EQ(expected.size(), kIndicatorBlockSize);
  EXPECT_EQ(bytes, expected);
}

TEST_F(KeyboardTest, NothingIsDrawnAtLoadBecauseTheDisplayIsOff) {
  // These flags differ from the 0xFF stored as last shown, so only the switch being off can keep
  // SHOWKEYS from drawing.
  setFlags(kKeyFlagInsert | kKeyFlagCapsLock);
  SHOWKEYS();
  EXPECT_TRUE(screenUntouched());
}

TEST_F(KeyboardTest, TheFirstKeystatsZeroDrawsAllFour) {
  KEYSTATS(0);
  EXPECT_EQ(rowText(), kAllOff);
  std::string attributes;
  // Attributes read back as two hex digits per cell, so 25 drawn cells give 25 times "07" and the
  // mark in the last cell gives "11".
  for (int i = 0; i < 25; ++i) attributes += "07";
  EXPECT_EQ(rowAttributes(), attributes + "11");
  EXPECT_EQ(rowText(1), std::string(26, '#'));
  markScreen();
  setFlags(kKeyFlagInsert | kKeyFlagCapsLock | kKeyFlagNumLock | kKeyFlagScrollLock);
  KEYSTATS(0);
  EXPECT_EQ(rowText(), kAllOn);
}

// The block loads with 0xFF as the flags last shown, so a real flags byte of 0xFF looks unchanged.
// Even mode 1, which redraws for the other flags tested here, leaves the screen alone. 0xF0 sets
// the four lock bits with no Shift, Ctrl or Alt, and being different from 0xFF it draws.
TEST_F(KeyboardTest, AFlagsByteOf0xFFMatchesTheInitialShownFlags) {
  setFlags(0xFF);
  KEYSTATS(0);
  EXPECT_TRUE(screenUntouched());
  KEYSTATS(1);
  EXPECT_TRUE(screenUntouched());
  setFlags(0xF0);
  KEYSTATS(0);
  EXPECT_EQ(rowText(), kAllOn);
}

TEST_F(KeyboardTest, RedrawsOnlyWhenTheFlagsChange) {
  KEYSTATS(0);
  // Marking again wipes the first drawing, so an untouched screen proves that neither KEYSTATS(0)
  // nor SHOWKEYS wrote the same cells a second time.
  markScreen();
  KEYSTATS(0);
  SHOWKEYS();
  EXPECT_TRUE(screenUntouched());
  // Ctrl or Alt alone changes the byte: everything is rewritten as it was.
  setFlags(kKeyFlagCtrl);
  SHOWKEYS();
  EXPECT_EQ(rowText(), kAllOff);
  markScreen();
  setFlags(kKeyFlagAlt);
  KEYSTATS(0);
  EXPECT_EQ(rowText(), kAllOff);
  // Any value but 0 and -1 redraws every time.
  for (const Integer mode : {Integer{1}, Integer{2}, Integer{-2}}) {
    markScreen();
    KEYSTATS(mode);
    EXPECT_EQ(rowText(), kAllOff) << mode;
  }
}

TEST_F(KeyboardTest, KeystatsMinusOneSwitchesOffAndLeavesTheScreen) {
  setFlags(kKeyFlagScrollLock);
  KEYSTATS(0);
  KEYSTATS(-1);
  EXPECT_EQ(rowText(), std::string(17, ' ') + " SCROLL #");
  markScreen();
  // The changed flags would cause a drawing if the switch were on. Neither SHOWKEYS nor a second
  // KEYSTATS(-1) may react to them.
  setFlags(kKeyFlagCapsLock);
  SHOWKEYS();
  KEYSTATS(-1);
  EXPECT_TRUE(screenUntouched());
  // The flags at the last drawing were kept: switching back on with 0
  // draws because they changed meanwhile.
  KEYSTATS(0);
  EXPECT_EQ(rowText(), std::string(7, ' ') + " CAPS " + std::string(12, ' ') + "#");
}

// While a Shift key is down, Caps Lock and Num Lock are shown as the opposite of their flag bits.
// With Caps Lock and Left Shift, CAPS goes blank and NUM appears. Both Shift keys together invert
// once and do not cancel out, as the case with Num Lock shows. Insert and Scroll Lock follow their
// own bits throughout.
TEST_F(KeyboardTest, ShiftInvertsCapsLockAndNumLockOnly) {
  struct Case {
    std::uint8_t flags;
    std::string row;
  };
  const Case cases[] = {
      {kKeyFlagCapsLock,
       "       "
       " CAPS "
       "            #"},
      {kKeyFlagCapsLock | kKeyFlagLeftShift,
       "            "
       " NUM "
       "        #"},
      {kKeyFlagRightShift,
       "       "
       " CAPS"
       " NUM "
       "        #"},
      {kKeyFlagNumLock | kKeyFlagRightShift | kKeyFlagLeftShift,
       "       "
       " CAPS "
       "            #"},
      {kKeyFlagNumLock,
       "            "
       " NUM "
       "        #"},
      {kKeyFlagInsert | kKeyFlagScrollLock | kKeyFlagLeftShift, " INSERT CAPS NUM  SCROLL #"},
      {kKeyFlagInsert | kKeyFlagScrollLock, " INSERT" + std::string(10, ' ') + " SCROLL #"},
  };
  for (const Case& c : cases) {
    markScreen();
    setFlags(c.flags);
    // Mode 1 draws whatever flags were shown before, so the cases do not depend on their order.
    KEYSTATS(1);
    EXPECT_EQ(rowText(), c.row) << "flags " << int{c.flags};
  }
}

TEST_F(KeyboardTest, OnAndOffUseTheirOwnAttributesAndFill) {
  // Row 3 and column 11 count from 1, so the text covers cells 10 to 15 of row index 2. When the
  // key is off, the fill character is repeated over the length of the text, here six times.
  Integer row = 3, column = 11, onAttribute = 0x70, offChar = '-', offAttribute = 0x1F, caps = 2;
  Variable text("[CAPS]");
  CNFKEYS(row, column, text.view(), onAttribute, offChar, offAttribute, caps);
  setFlags(kKeyFlagCapsLock);
  KEYSTATS(0);
  EXPECT_EQ(rowText(2, 18), std::string(10, '#') + "[CAPS]##");
  // At two digits per cell, cell 10 starts at digit 20 and six cells take 12 digits.
  EXPECT_EQ(rowAttributes(2, 18).substr(20, 12), "707070707070");
  setFlags(0);
  KEYSTATS(0);
  EXPECT_EQ(rowText(2, 18), std::string(10, '#') + "------##");
  EXPECT_EQ(rowAttributes(2, 18).substr(20, 12), "1F1F1F1F1F1F");
  EXPECT_TRUE(text.guardsIntact());
}

TEST_F(KeyboardTest, CnfkeysRefusesIndicatorsOtherThanOneToFour) {
  const std::string before = bytesOf(savedBlock());
  Variable text("XX");
  // 257 has a low byte of 1 but is refused all the same: the indicator number is checked as a
  // whole, unlike the row, column and attributes, which are cut to their low bytes.
  for (const Integer indicator : {Integer{0}, Integer{5}, Integer{-3}, Integer{256 + 1}}) {
    CNFKEYS(2, 2, text.view(), 0x70, '*', 0x70, indicator);
    EXPECT_EQ(bytesOf(savedBlock()), before) << indicator;
  }
}

// An empty text rejects the whole call, so the row, column, attributes and fill character keep
// their old values too.
TEST_F(KeyboardTest, CnfkeysWithAnEmptyTextChangesNothing) {
  const std::string before = bytesOf(savedBlock());
  Variable empty("");
  CNFKEYS(2, 2, empty.view(), 0x70, '*', 0x70, 1);
  EXPECT_EQ(bytesOf(savedBlock()), before);
}

TEST_F(KeyboardTest, CnfkeysRowMinusOneStopsDrawingButLeavesTheScreen) {
  setFlags(kKeyFlagNumLock);
  KEYSTATS(0);
  Variable text("ignored");
  const auto before = savedBlock();
  CNFKEYS(-1, 40, text.view(), 0x70, '*', 0x70, 3);
  const auto after = savedBlock();
  // Row -1 only clears the indicator's bit in the mask. Num Lock is number 3 and owns bit 2, so
  // 0x0F becomes 0x0B. The first 84 bytes, which hold the four indicators, stay as they were, and
  // the other arguments are ignored.
  EXPECT_EQ(after.enabledMask, 0x0B);
  EXPECT_EQ(bytesOf(after).substr(0, 84), bytesOf(before).substr(0, 84));
  markScreen();
  KEYSTATS(1);
  // Caps Lock's place ends on the cell Num Lock began with.
  EXPECT_EQ(rowText(), std::string(13, ' ') + "####" + std::string(8, ' ') + "#");
  // Enabling it again with a new look draws it at the next drawing.
  Variable num("NUM!");
  // A valid row sets the mask bit again. Column 13 is cell 12, which Caps Lock also covers, and
  // the N shows there because Num Lock is drawn after Caps Lock. Cell 16 keeps its mark since the
  // new text is only four long.
  CNFKEYS(1, 13, num.view(), 7, ' ', 7, 3);
  KEYSTATS(1);
  EXPECT_EQ(rowText().substr(12, 5), "NUM!#");
}

TEST_F(KeyboardTest, CnfkeysCutsA20CharacterTextTo15) {
  Variable text("ABCDEFGHIJKLMNOPQRST");
  CNFKEYS(25, 60, text.view(), 0x4E, '.', 0x01, 4);
  const KeyIndicator scroll = savedBlock().indicators[3];
  EXPECT_EQ(scroll.textLength, 15);
  EXPECT_EQ(std::string(scroll.onText.data(), 15), "ABCDEFGHIJKLMNO");
  EXPECT_EQ(scroll.row, 24);
  EXPECT_EQ(scroll.column, 59);
  EXPECT_EQ(scroll.onAttribute, 0x4E);
  EXPECT_EQ(scroll.offChar, '.');
  EXPECT_EQ(scroll.offAttribute, 0x01);
  setFlags(kKeyFlagScrollLock);
  KEYSTATS(0);
  // The window starts one cell before the text and ends one cell after it, so the marks at both
  // ends show that exactly 15 characters were drawn.
  EXPECT_EQ(screenRows(pc.video(), {24, 58, 1, 17}).front(), "#ABCDEFGHIJKLMNO#");
}

// Unlike the 20-character text, which is cut, one of 255 characters leaves the stored text and its
// length of 8 alone. The position, attributes and fill character are still taken from the call.
TEST_F(KeyboardTest, CnfkeysWithA255CharacterTextKeepsTheOldText) {
  Variable text(std::string(255, 'z'));
  CNFKEYS(3, 4, text.view(), 0x30, '+', 0x31, 1);
  const auto block = savedBlock();
  const KeyIndicator insert = block.indicators[0];
  EXPECT_EQ(std::string(insert.onText.data(), 15), " INSERT        ");
  EXPECT_EQ(insert.textLength, 8);
  EXPECT_EQ(insert.row, 2);
  EXPECT_EQ(insert.column, 3);
  EXPECT_EQ(insert.onAttribute, 0x30);
  EXPECT_EQ(insert.offChar, '+');
  EXPECT_EQ(insert.offAttribute, 0x31);
  EXPECT_EQ(block.enabledMask, 0x0F);
}

TEST_F(KeyboardTest, CnfkeysKeepsTheOldBytesBeyondAShorterText) {
  Variable text("ab");
  CNFKEYS(1, 1, text.view(), 7, ' ', 7, 1);
  const KeyIndicator insert = savedBlock().indicators[0];
  EXPECT_EQ(insert.textLength, 2);
  EXPECT_EQ(std::string(insert.onText.data(), 15), "abNSERT        ");
}

TEST_F(KeyboardTest, CnfkeysTakesLowBytesAndDrawsNothing) {
  Variable text("Caps");
  // Row and column lose their high byte and then count from zero: 0x0105 gives 5 and is stored as
  // 4, 0x0203 gives 3 and is stored as 2.
  CNFKEYS(0x0105, 0x0203, text.view(), 0x1170, 0x2041, 0x3307, 2);
  const KeyIndicator caps = savedBlock().indicators[1];
  EXPECT_EQ(caps.row, 4);
  EXPECT_EQ(caps.column, 2);
  EXPECT_EQ(caps.onAttribute, 0x70);
  EXPECT_EQ(caps.offChar, 0x41);
  EXPECT_EQ(caps.offAttribute, 0x07);
  EXPECT_TRUE(screenUntouched());
}

TEST_F(KeyboardTest, KeysdataSavesAndRestoresTheWholeState) {
  Variable text("LOCK");
  CNFKEYS(10, 30, text.view(), 0x70, '=', 0x17, 4);
  CNFKEYS(-1, 1, text.view(), 7, ' ', 7, 2);
  setFlags(kKeyFlagNumLock | kKeyFlagCtrl);
  KEYSTATS(0);
  Variable saved = Variable::spaces(87);
  KEYSDATA(saved.span(), 0);
  const std::string image = saved.text();
  // Byte 85 holds the flags at the last drawing and byte 86 the on switch, which KEYSTATS(0)
  // turned to 0xFF.
  EXPECT_EQ(static_cast<std::uint8_t>(image[85]), kKeyFlagNumLock | kKeyFlagCtrl);
  EXPECT_EQ(static_cast<std::uint8_t>(image[86]), 0xFF);

  reloadLibrary();
  // Shows that the reload really changed the state, without which the comparison after the restore
  // would prove nothing.
  EXPECT_NE(bytesOf(savedBlock()), image);
  KEYSDATA(saved.span(), 1);
  EXPECT_EQ(bytesOf(savedBlock()), image);
  EXPECT_EQ(saved.text(), image);  // restoring leaves the string alone
  EXPECT_TRUE(saved.guardsIntact());
  // shownFlags came back too: the flags are unchanged, so nothing is drawn.
  markScreen();
  // Had the restore left 0xFF as the flags last shown, SHOWKEYS would see a change here and draw.
  SHOWKEYS();
  EXPECT_TRUE(screenUntouched());
}

// A string one byte short is refused in both directions: saving leaves its text alone and
// restoring leaves the block alone. In a longer string the bytes from 87 on are never written.
TEST_F(KeyboardTest, KeysdataRefusesAStringOf86AndUsesOnlyTheFirst87OfALongerOne) {
  Variable shortString(std::string(86, 'x'));
  KEYSDATA(shortString.span(), 0);
  EXPECT_EQ(shortString.text(), std::string(86, 'x'));
  const std::string before = bytesOf(savedBlock());
  KEYSDATA(shortString.span(), 1);
  EXPECT_EQ(bytesOf(savedBlock()), before);

  Variable longString(std::string(100, 'x'));
  KEYSDATA(longString.span(), 0);
  EXPECT_EQ(longString.text().substr(0, 87), before);
  EXPECT_EQ(longString.text().substr(87), std::string(13, 'x'));
  EXPECT_TRUE(longString.guardsIntact());
  KEYSDATA(longString.span(), -7);
  EXPECT_EQ(bytesOf(savedBlock()), before);
}

// KEYSDATA stores a length of 200 unchecked, so the limit has to hold at drawing time, or the
// drawing would run past the 15 stored characters. Only Insert is enabled, which keeps the marks
// in cells 15 and 16 visible.
TEST_F(KeyboardTest, ATextLengthAbove15FromKeysdataIsDrawnAs15) {
  IndicatorBlock block = kIndicatorsAtLoad;
  block.indicators[0].textLength = 200;
  block.indicators[0].offChar = '~';
  block.enabledMask = 0x01;
  loadBlock(block);
  KEYSTATS(1);
  EXPECT_EQ(rowText(0, 17), std::string(15, '~') + "##");
  setFlags(kKeyFlagInsert);
  KEYSTATS(0);
  EXPECT_EQ(rowText(0, 17), " INSERT        ##");
}

// The low byte of the first argument picks the key and is then replaced by the flags byte, while
// the high byte stays. So 258, which is 0x0102, asks for key 2 and comes back as 256 plus the
// flags. Numbers that name no key, such as 0, 9 and 255, report 0 even when every flag is set.
TEST_F(KeyboardTest, GetkstatsTestsOneKeyAndGivesTheWholeByte) {
  struct Case {
    std::uint8_t flags;
    Integer keyFlags;
    Integer newKeyFlags;
    Integer keyIsOn;
  };
  const Case cases[] = {
      {kKeyFlagCapsLock, 2, kKeyFlagCapsLock, -1},
      {kKeyFlagCapsLock | kKeyFlagNumLock, 258, 256 + (kKeyFlagCapsLock | kKeyFlagNumLock), -1},
      {kKeyFlagCapsLock, 3, kKeyFlagCapsLock, 0},
      {kKeyFlagInsert, 1, kKeyFlagInsert, -1},
      {kKeyFlagAlt, 5, kKeyFlagAlt, -1},
      {kKeyFlagCtrl, 6, kKeyFlagCtrl, -1},
      {kKeyFlagLeftShift, 7, kKeyFlagLeftShift, -1},
      {kKeyFlagRightShift, 8, kKeyFlagRightShift, -1},
      {kKeyFlagRightShift, 7, kKeyFlagRightShift, 0},
      {0xFF, 0, 0xFF, 0},
      {0xFF, 9, 0xFF, 0},
      {0xFF, 255, 0xFF, 0},
      {0xFF, -1, -1, 0},  // high byte 0xFF kept, low byte the flags
      {0x00, 0x7F01, 0x7F00, 0},
  };
  for (const Case& c : cases) {
    setFlags(c.flags);
    Integer keyFlags = c.keyFlags;
    // 99 is neither -1 nor 0, so a call that failed to write its answer would be noticed.
    Integer keyIsOn = 99;
    GETKSTATS(keyFlags, keyIsOn);
    EXPECT_EQ(keyFlags, c.newKeyFlags) << c.keyFlags;
    EXPECT_EQ(keyIsOn, c.keyIsOn) << c.keyFlags;
  }
}

// The same flags make the drawn CAPS go blank, but GETKSTATS reports the flag bit itself.
TEST_F(KeyboardTest, GetkstatsIgnoresTheShiftRule) {
  setFlags(kKeyFlagCapsLock | kKeyFlagLeftShift);
  Integer keyFlags = 2, keyIsOn = 0;
  GETKSTATS(keyFlags, keyIsOn);
  EXPECT_EQ(keyIsOn, -1);
}

TEST_F(KeyboardTest, TheCBindingDrawsAndSaves) {
  char text[] = "C";
  fieldbox_string onText{1, text};
  int16_t row = 1, column = 1, attribute = 7, offChar = '_', offAttribute = 7, indicator = 2;
  ::CNFKEYS(&row, &column, &onText, &attribute, &offChar, &offAttribute, &indicator);
  setFlags(kKeyFlagCapsLock);
  int16_t mode = 0;
  ::KEYSTATS(&mode);
  // Insert is off and blanks cell 0 as well. The C survives because Caps Lock is drawn after it.
  EXPECT_EQ(rowText(0, 1), "C");
  char image[87];
  fieldbox_string buffer{87, image};
  int16_t save = 0;
  ::KEYSDATA(&buffer, &save);
  // The second indicator starts at byte 21, with its text first.
  EXPECT_EQ(image[21], 'C');
  int16_t keyFlags = 2, keyIsOn = 0;
  ::GETKSTATS(&keyFlags, &keyIsOn);
  EXPECT_EQ(keyIsOn, -1);
}

}  // namespace
}  // namespace fieldbox::test
