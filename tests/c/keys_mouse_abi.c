/* The keyboard and mouse routines through the C binding, compiled as C, on
 * the default emulated PC: 80 x 25 text and a two-button mouse. What C can
 * see is what the routines write into its variables, and the indicator
 * block read back through KEYSDATA. */
#include <stdio.h>
#include <string.h>

#include "check.h"
#include "fieldbox/fieldbox.h"

/* Runs the keyboard checks first and the mouse checks last, all on one library state that carries
   over from call to call. KEYSDATA's load values are checked before KEYORDER moves the indicators,
   and the mouse is reset before its presses are counted. The block is four records of 21 bytes,
   for Insert, Caps, Num and Scroll Lock, followed by three bytes at 84 to 86, which gives the size
   of 87. */
#define BLOCK_SIZE 87
#define GUARD 8

/* The indicator block saved into a string with guard bytes on both sides;
 * 0 when something was written outside the string. */
static int saveBlock(unsigned char block[BLOCK_SIZE]) {
  char buffer[GUARD + BLOCK_SIZE + GUARD];
  fieldbox_string s = describe(buffer + GUARD, BLOCK_SIZE);
  /* Mode 0 saves the block into the string; testKeysdata uses mode 1 for the other direction. */
  int16_t save = 0;
  int i;
  memset(buffer, '#', sizeof buffer);
  KEYSDATA(&s, &save);
  for (i = 0; i < GUARD; ++i) {
    if (buffer[i] != '#' || buffer[GUARD + BLOCK_SIZE + i] != '#') return 0;
  }
  memcpy(block, buffer + GUARD, BLOCK_SIZE);
  return s.length == BLOCK_SIZE && s.text == buffer + GUARD;
}

static void testKeysdata(void) {
  /* Zeroed so that the comparisons below read defined bytes even when saveBlock returns early
     without copying. */
  unsigned char block[BLOCK_SIZE] = {0};
  /* One byte less than the block, the longest string that is still too short. */
  char shortString[86];
  fieldbox_string s = describe(shortString, sizeof shortString);
  int16_t mode = 0;
  unsigned char again[BLOCK_SIZE];
  int i;
  int untouched = 1;

  check(saveBlock(block), "KEYSDATA saves within the 87 bytes");
  check(memcmp(block, " INSERT        ", 15) == 0 && block[15] == 8 && block[16] == ' ' && block[17] == 7 &&
            block[18] == 0 && block[19] == 0 && block[20] == 7,
        "KEYSDATA: the Insert record at load");
  check(memcmp(block + 21, " CAPS", 5) == 0 && block[36] == 6 && block[39] == 7, "KEYSDATA: Caps Lock at load");
  check(memcmp(block + 42, " NUM", 4) == 0 && block[57] == 5 && block[60] == 12, "KEYSDATA: Num Lock at load");
  check(memcmp(block + 63, " SCROLL", 7) == 0 && block[78] == 8 && block[81] == 17, "KEYSDATA: Scroll Lock at load");
  check(block[84] == 0x0F && block[85] == 0xFF && block[86] == 0, "KEYSDATA: mask, shown flags, display at load");

  memset(shortString, 'x', sizeof shortString);
  KEYSDATA(&s, &mode);
  for (i = 0; i < 86; ++i) untouched = untouched && shortString[i] == 'x';
  check(untouched, "KEYSDATA saves nothing into 86 characters");
  mode = 1;
  KEYSDATA(&s, &mode);
  /* A load would have put x bytes into the block, so an unchanged second save shows that nothing
     was taken. */
  check(saveBlock(again) && memcmp(again, block, BLOCK_SIZE) == 0, "KEYSDATA loads nothing from 86 characters");
}

static void testGetkstats(void) {
  /* 258 is 0x0102: key 2 in the low byte, and a high byte of 1 that must survive. The low byte
     comes back as the flags, where 0x40 is Caps Lock. */
  int16_t keyFlags = 258;
  int16_t keyIsOn = 99;
  GETKSTATS(&keyFlags, &keyIsOn);
  check((keyFlags & 0xFF00) == 0x0100, "GETKSTATS keeps the high byte");
  check(keyIsOn == ((keyFlags & 0x40) != 0 ? -1 : 0), "GETKSTATS tests Caps Lock, bit 6");
  keyFlags = 9;
  keyIsOn = 99;
  GETKSTATS(&keyFlags, &keyIsOn);
  check(keyIsOn == 0 && (keyFlags & 0xFF00) == 0, "GETKSTATS key 9 gives 0");
}

static void testCnfkeys(void) {
  unsigned char before[BLOCK_SIZE];
  unsigned char after[BLOCK_SIZE];
  char text[] = "LOCK";
  fieldbox_string onText = describe(text, 4);
  int16_t row = 2, column = 3, onAttribute = 0x70, offChar = '-', offAttribute = 0x17;
  /* Indicators are numbered 1 to 4, so 0 and 5 lie just outside either end. */
  int16_t bad[3] = {0, 5, -3};
  int i;
  saveBlock(before);
  for (i = 0; i < 3; ++i) {
    CNFKEYS(&row, &column, &onText, &onAttribute, &offChar, &offAttribute, &bad[i]);
  }
  check(saveBlock(after) && memcmp(before, after, BLOCK_SIZE) == 0, "CNFKEYS with indicator 0, 5, -3 changes nothing");
  check(strcmp(text, "LOCK") == 0 && onText.length == 4, "CNFKEYS leaves its text");
}

static void testKeyorder(void) {
  unsigned char block[BLOCK_SIZE];
  int16_t row = 1, column = 0, first = 1, second = 2, third = 3, fourth = 4, gap = 0;
  KEYORDER(&row, &column, &first, &second, &third, &fourth, &gap);
  /* Column 0 asks for right alignment, and the column used is written back. The texts are 8, 6, 5
     and 8 wide, 27 together, and 80 - 27 = 53. */
  check(column == 53, "KEYORDER right-aligns from column 53");
  saveBlock(block);
  check(block[18] == 53 && block[39] == 61 && block[60] == 67 && block[81] == 72, "KEYORDER right-aligned places");
  row = 25;
  column = 1;
  first = 4;
  second = 3;
  third = 2;
  fourth = 1;
  gap = 2;
  KEYORDER(&row, &column, &first, &second, &third, &fourth, &gap);
  check(column == 1, "KEYORDER left placement leaves column");
  saveBlock(block);
  /* The order is now Scroll, Num, Caps, Insert, with places counted from 0: 0, then 0 + 8 + 2 =
     10, 10 + 5 + 2 = 17 and 17 + 6 + 2 = 25. Row 25 is stored as 24. */
  check(block[81] == 0 && block[60] == 10 && block[39] == 17 && block[18] == 25 && block[19] == 24,
        "KEYORDER left placement with gap 2");
  check(block[84] == 0x0F && block[85] == 0xFF, "KEYORDER leaves the mask and shown flags");
}

static void testJrclick(void) {
  int16_t click = 256;
  JRCLICK(&click);
  check(click == 256, "JRCLICK leaves its argument");
  click = -1;
  JRCLICK(&click);
  check(click == -1, "JRCLICK leaves its argument");
}

/* The cell under the mouse cursor, counted from 1. */
static void cellNow(int16_t* row, int16_t* column) {
  int16_t mode = 1;
  MLOCATIONM(row, column, &mode);
}

static void moveTo(int16_t row, int16_t column) {
  /* Mode -1 moves the cursor. The parameters are copies, so the caller's values stay as they are. */
  int16_t mode = -1;
  MLOCATIONM(&row, &column, &mode);
}

static void testMouse(void) {
  int16_t status = -1;
  int16_t row = 10, column = 20, mode = -1;
  int16_t buttons = -1;
  int16_t count = 9, button = 0, releases = 0, coordMode = 1;
  int16_t top = 5, left = 10, rows = 3, columns = 20;
  int16_t show = 0;

  TVKMOUSE(&status);
  check(status == -2, "TVKMOUSE -1 switches off");
  status = 0;
  TVKMOUSE(&status);
  check(status == 2, "TVKMOUSE resets a two-button mouse");

  MLOCATIONM(&row, &column, &mode);
  check(row == 10 && column == 20, "MLOCATIONM moving leaves row and column");
  /* Cleared so that 10 and 20 can only come from the read. */
  row = column = 0;
  cellNow(&row, &column);
  check(row == 10 && column == 20, "MLOCATIONM reads the cell back");
  mode = 0;
  MLOCATIONM(&row, &column, &mode);
  /* Driver coordinates count from 0 in steps of 8 a cell: (10 - 1) * 8 = 72 and (20 - 1) * 8 =
     152. */
  check(row == 72 && column == 152, "MLOCATIONM 0 gives driver coordinates");

  MBUTTONM(&buttons);
  check(buttons == 0, "MBUTTONM: no button down");
  /* The button number goes in and the button state comes back in the same variable. A releases
     value of 0 asks for presses, 1 for releases. */
  MPRESSRELM(&row, &column, &count, &button, &releases, &coordMode);
  check(count == 0 && button == 0, "MPRESSRELM: no presses since the reset");
  check(row == 1 && column == 1, "MPRESSRELM: no press yet is cell 1, 1");
  releases = 1;
  count = 9;
  MPRESSRELM(&row, &column, &count, &button, &releases, &coordMode);
  check(count == 0, "MPRESSRELM: no releases");

  /* The last two arguments are sizes, not corners: rows 5 to 5 + 3 - 1 = 7 and columns 10 to 10 +
     20 - 1 = 29. Moves beyond them stop at the edge. */
  MBOUNDM(&top, &left, &rows, &columns);
  moveTo(1, 1);
  cellNow(&row, &column);
  check(row == 5 && column == 10, "MBOUNDM keeps the cursor from the top left");
  moveTo(25, 80);
  cellNow(&row, &column);
  check(row == 7 && column == 29, "MBOUNDM keeps the cursor from the bottom right");

  MCLEARM();
  cellNow(&row, &column);
  check(row == 13 && column == 41, "MCLEARM centres the cursor");
  /* The same move stopped at 7, 29 before, so reaching 25, 80 shows that the bounds are gone. */
  moveTo(25, 80);
  cellNow(&row, &column);
  check(row == 25 && column == 80, "MCLEARM allows the whole screen");

  MCURSORM(&show);
  show = 1;
  MCURSORM(&show);
  check(show == 1, "MCURSORM leaves its argument");
}

int main(void) {
  /* Must come before testKeysdata, which expects the indicator block as it is at load. */
  fieldbox_reload_library();
  testKeysdata();
  testGetkstats();
  testCnfkeys();
  testKeyorder();
  testJrclick();
  testMouse();
  fieldbox_reload_library();
  return finish();
}
