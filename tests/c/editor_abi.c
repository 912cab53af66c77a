/* The field editor through the C binding, compiled as C, on the default
 * emulated PC: 80 x 25 text, no key waiting and no mouse button down. So
 * only the calls that read no key are made: the two errors a program's
 * arguments can cause, and a field that is only drawn. Each field string
 * lies between guard bytes, which must come back untouched. */
#include <stdio.h>
#include <string.h>

#include "check.h"
#include "fieldbox/fieldbox.h"

#define GUARD 8
#define SHOW_ONLY 0x04 /* the flag: draw the field and return */

/* A field string of `length` characters, copied from `start`, between
 * guards. */
typedef struct Field {
  char buffer[GUARD + 16 + GUARD];
  fieldbox_string s;
} Field;

static void makeField(Field* f, const char* start, size_t length) {
  memset(f->buffer, '#', sizeof f->buffer);
  memcpy(f->buffer + GUARD, start, length);
  f->s = describe(f->buffer + GUARD, length);
}

static int guardsIntact(const Field* f) {
  size_t i;
  for (i = 0; i < GUARD; ++i) {
    if (f->buffer[i] != '#' || f->buffer[GUARD + f->s.length + i] != '#') return 0;
  }
  return 1;
}

static int holds(const Field* f, const char* text) {
  return memcmp(f->buffer + GUARD, text, strlen(text)) == 0 && guardsIntact(f);
}

static void testErrors(void) {
  /* The "#" option, then the same with the extra bits of "KN#". */
  static char single[] = {0x04, 'x'};
  static char allOptions[] = {0x07, 'y', 'z'};
  Field f;
  fieldbox_string singleTemplate = describe(single, sizeof single);
  fieldbox_string allTemplate = describe(allOptions, sizeof allOptions);
  fieldbox_string noTemplate = describe(NULL, 0);
  fieldbox_string empty = describe(NULL, 0);
  int16_t length = 3, cursor = 2, attribute = 0x1F, exitCode = 0;

  makeField(&f, "hello", 5);
  GETSTRD(&f.s, &length, &singleTemplate, &cursor, &attribute, &exitCode);
  check(exitCode == -3 && attribute == 3, "GETSTRD refuses a template with the \"#\" option: -3 and 3");
  check(length == 3 && cursor == 2, "GETSTRD leaves contentLength and cursorPosition after an error");
  check(holds(&f, "hello"), "GETSTRD leaves the field after an error");

  attribute = 0x1F;
  exitCode = 0;
  GETSTRD(&f.s, &length, &allTemplate, &cursor, &attribute, &exitCode);
  check(exitCode == -3 && attribute == 3 && holds(&f, "hello"), "GETSTRD refuses \"#\" among other options");

  attribute = 0x1F;
  exitCode = 0;
  GETSTRD(&empty, &length, &noTemplate, &cursor, &attribute, &exitCode);
  check(exitCode == -3 && attribute == 2, "GETSTRD refuses an empty field: -3 and 2");
  check(length == 3 && cursor == 2, "GETSTRD leaves the integers for an empty field");

  /* A text address with length 0 is as empty as none. */
  makeField(&f, "", 0);
  attribute = 0x1F;
  exitCode = SHOW_ONLY;
  GETSTRD(&f.s, &length, &noTemplate, &cursor, &attribute, &exitCode);
  check(exitCode == -3 && attribute == 2 && guardsIntact(&f), "GETSTRD refuses a field of length 0, even to draw it");

  /* The template is looked at before the field. */
  attribute = 0x1F;
  exitCode = 0;
  GETSTRD(&empty, &length, &singleTemplate, &cursor, &attribute, &exitCode);
  check(exitCode == -3 && attribute == 3, "GETSTRD reports the \"#\" option before the empty field");

  /* The general class table is put in force only past the template test. */
  ACTIVET = 0xFF;
  attribute = 0x1F;
  exitCode = 0;
  makeField(&f, "hello", 5);
  GETSTRD(&f.s, &length, &singleTemplate, &cursor, &attribute, &exitCode);
  check(ACTIVET == 0xFF, "GETSTRD leaves ACTIVET when it refuses the template");
  GETSTRD(&empty, &length, &noTemplate, &cursor, &attribute, &exitCode);
  check(ACTIVET == 0, "GETSTRD sets ACTIVET to 0 before it finds the field empty");
}

static void testShowOnly(void) {
  /* "N ###.##" compiled. */
  static char amount[] = {0x02, 0x1B, 0x03, '#', '.', '#', '#'};
  fieldbox_string amountTemplate = describe(amount, sizeof amount);
  fieldbox_string noTemplate = describe(NULL, 0);
  Field f;
  int16_t length = 5, cursor = 3, attribute = 0x1F, exitCode = SHOW_ONLY;

  makeField(&f, "hello     ", 10);
  GETSTRD(&f.s, &length, &noTemplate, &cursor, &attribute, &exitCode);
  check(exitCode == 0 && attribute == 0x1F, "GETSTRD draws a field and returns 0 at once");
  check(length == 5 && cursor == 3, "GETSTRD reports the content length and cursor it was given");
  check(holds(&f, "hello_____"), "GETSTRD fills the field after the content");

  /* Only the low four bits are flags; a negative length is the whole field. */
  length = -1;
  cursor = 0;
  exitCode = (int16_t)0x7FF4;
  makeField(&f, "hello", 5);
  GETSTRD(&f.s, &length, &noTemplate, &cursor, &attribute, &exitCode);
  check(exitCode == 0 && length == 5 && cursor == 6 && holds(&f, "hello"),
        "GETSTRD takes a length of -1 as the whole field and the cursor to its end");

  length = 0;
  cursor = 0;
  exitCode = SHOW_ONLY;
  makeField(&f, "12.5  ", 6);
  GETSTRD(&f.s, &length, &amountTemplate, &cursor, &attribute, &exitCode);
  check(exitCode == 0 && length == 6 && holds(&f, "_12.50"), "GETSTRD lays a numeric field out on its point");
  check(ACTIVET == 0xFF, "GETSTRD leaves the numeric class table in force");
}

int main(void) {
  fieldbox_reload_library();
  testErrors();
  testShowOnly();
  return finish();
}
