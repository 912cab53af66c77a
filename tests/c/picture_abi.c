/* The picture routines and the field editor settings through the C
 * binding, compiled as C: a telephone-number picture compiled, counted,
 * merged into a raw number, stripped and meshed; then CNFGSD. */
#include <stdio.h>
#include <string.h>

#include "check.h"
#include "fieldbox/fieldbox.h"

/* The first byte is 0 and there is no terminator, so this can only be compared with memcmp over 14
   bytes; strcmp would stop at once. */
static const char kTelephone[14] = {0x00, 0x28, 0x1B, 0x03, 0x39, 0x29, 0x20, 0x1B, 0x03, 0x39, 0x2D, 0x1B, 0x04, 0x39};

/* The steps build on each other: MAKEPICTURE turns picture into a template in place, and t, which
   describes that template, serves the later calls. */
static void testTelephone(void) {
  char picture[] = " (999) 999-9999";
  fieldbox_string p = describe(picture, strlen(picture));
  int16_t length = -1;
  int16_t error = -1;
  fieldbox_string t;
  int16_t positions = -1;
  MAKEPICTURE(&p, &length, &error);
  check(error == 0 && length == 14, "MAKEPICTURE compiles the telephone picture into 14 bytes");
  check(memcmp(picture, kTelephone, 14) == 0, "MAKEPICTURE writes the template byte for byte");
  /* The picture has 15 characters and the template 14 bytes, so index 14 still holds the old '9'. */
  check(picture[14] == '9', "MAKEPICTURE leaves the picture's last character after the template");
  check(memcmp(STR, kTelephone, 14) == 0 && STR[14] == 0, "STR holds the template and a 0 byte");

  /* The new descriptor covers only the 14 template bytes and keeps the leftover '9' out. */
  t = describe(picture, (size_t)length);
  PICTURELEN(&t, &positions);
  check(positions == 14, "PICTURELEN counts 14 positions");

  {
    /* Ten digits and four blanks make 14, the room the merged number needs for its four literals. */
    char data[] = "5551234567    ";
    fieldbox_string d = describe(data, strlen(data));
    int16_t stripped = -1;
    /* A nonzero value first, so that the check for 0 proves MERGEPICTURE wrote it. */
    ACTIVET = 0xFF;
    MERGEPICTURE(&d, &t);
    check(strcmp(data, "(555) 123-4567") == 0, "MERGEPICTURE lays the number out");
    check(ACTIVET == 0, "MERGEPICTURE leaves the general table in force");
    /* The text keeps its 14 characters; only the first 10, the count in stripped, are data. */
    STRIPPICTURE(&d, &t, &stripped);
    check(strcmp(data, "55512345677777") == 0, "STRIPPICTURE leaves four copies of the last 7");
    check(stripped == 10, "STRIPPICTURE reports 10 raw characters");
    memcpy(data, "x555y 123z4567", 14);
    MESHPICTURE(&d, &t);
    check(strcmp(data, "(555) 123-4567") == 0, "MESHPICTURE writes the literals over their positions");
  }
  {
    /* With no spare room the 10 characters hold "(555) 123-" and "4567" is lost. */
    char data[] = "5551234567";
    fieldbox_string d = describe(data, strlen(data));
    MERGEPICTURE(&d, &t);
    check(strcmp(data, "(555) 123-") == 0, "MERGEPICTURE pushes the last four digits out");
  }
  {
    char bad[] = "k 9";
    fieldbox_string b = describe(bad, 3);
    MAKEPICTURE(&b, &length, &error);
    check(error == 2 && length == 0 && strcmp(bad, "k 9") == 0, "MAKEPICTURE refuses a small option letter");
  }
}

static void testSettings(void) {
  int16_t overwrite = 0;
  int16_t insert = 0;
  int16_t fill = 0;
  int16_t tab = -1;
  char brackets[] = "<>";
  fieldbox_string none = describe(NULL, 0);
  fieldbox_string b = describe(brackets, 2);
  CNFGSD(&overwrite, &insert, &fill, &tab, &none);
  check(overwrite == 13 && insert == 2829 && fill == 95 && tab == 1, "CNFGSD reports the settings at load");

  overwrite = 0x0007;
  insert = 0x0607;
  fill = 0x1241;
  tab = 3;
  CNFGSD(&overwrite, &insert, &fill, &tab, &b);
  check(overwrite == 7 && insert == 0x0607 && fill == 0x1241 && tab == 3, "CNFGSD echoes the values it sets");

  overwrite = 0;
  insert = 0;
  fill = 0;
  /* Like -1 above, 11 leaves the tab setting alone and reads back the 3 set before. */
  tab = 11;
  CNFGSD(&overwrite, &insert, &fill, &tab, &none);
  check(overwrite == 7 && insert == 0x0607 && fill == 'A' && tab == 3, "CNFGSD keeps the settings it was given");

  fieldbox_reload_library();
  overwrite = 0;
  insert = 0;
  fill = 0;
  tab = -1;
  CNFGSD(&overwrite, &insert, &fill, &tab, &none);
  check(overwrite == 13 && insert == 2829 && fill == 95 && tab == 1, "reload puts the settings back");
}

int main(void) {
  fieldbox_reload_library();
  testTelephone();
  testSettings();
  return finish();
}
