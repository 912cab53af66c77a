/* The box, grid and span routines through the C binding, compiled as C, on
 * the default emulated PC. C cannot see that machine's screen, so the
 * checks are the spans, the line buffer STR the draws leave behind, the
 * detection they ran, and that calls with odd arguments return with their
 * arguments as they were. */
#include <stdio.h>
#include <string.h>

#include "check.h"
#include "fieldbox/fieldbox.h"

/* One list for GRIDSPAN with the result expected and the message for its check. */
struct SpanCase {
  /* The list ends at its first negative element; what follows only fills the array. */
  int16_t sizes[4];
  int16_t span;
  const char* what;
};

/* The span is the sum of the sizes plus one line before each and one at the end: 3, 4 gives 3 + 4
   + 3 = 10. An empty list counts like a single 0 and gives 2. 32767 + 2 is 32769, which wraps to
   -32767. */
static void testSpans(void) {
  static const struct SpanCase cases[] = {
      {{-1, 0, 0, 0}, 2, "GRIDSPAN of an empty list is 2"},
      {{0, -1, 0, 0}, 2, "GRIDSPAN of 0 is 2"},
      {{5, -1, 0, 0}, 7, "GRIDSPAN of 5 is 7"},
      {{3, 4, -1, 0}, 10, "GRIDSPAN of 3, 4 is 10"},
      {{0, 0, -1, 0}, 3, "GRIDSPAN of 0, 0 is 3"},
      {{3, -2, 9, -1}, 5, "GRIDSPAN stops at the first negative element"},
      {{32767, -1, 0, 0}, -32767, "GRIDSPAN wraps in 16 bits"},
  };
  size_t i;
  for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    int16_t sizes[4];
    int16_t span = 99;
    /* GRIDSPAN gets a copy, because the table is const and serves afterwards to show that the list
       was not changed. */
    memcpy(sizes, cases[i].sizes, sizeof sizes);
    GRIDSPAN(sizes, &span);
    check(span == cases[i].span, cases[i].what);
    check(memcmp(sizes, cases[i].sizes, sizeof sizes) == 0, "GRIDSPAN leaves the list as it was");
  }
}

static void testBox(void) {
  char letters[] = "ABCDEFGHI";
  fieldbox_string chars = describe(letters, 9);
  int16_t height = 2;
  int16_t width = 3;
  int16_t attribute = 0x1F;
  int16_t style = 0;
  BOX(&height, &width, &chars, &attribute, &style);
  check(ZSEG == 0xB800 && ZWAIT == 0, "BOX runs the detection: colour, no wait");
  /* The bottom line is the template's last three characters: G, then H for each of the 3 inner
     cells, then I. */
  check(memcmp(STR, "GHHHI", 5) == 0, "BOX leaves its bottom line in STR");
  check(height == 2 && width == 3 && attribute == 0x1F && style == 0, "BOX changes none of its arguments");

  width = 200;
  style = 1;
  BOX(&height, &width, &chars, &attribute, &style);
  check(STR[0] == 'G' && STR[79] == 'H', "a box 202 wide is cut at 80 cells");

  height = -1;
  width = 32767;
  style = -1;
  BOX(&height, &width, &chars, &attribute, &style);
  check(height == -1 && width == 32767 && style == -1, "BOX with out-of-range sizes returns");
  {
    char three[] = "ABC";
    fieldbox_string shortChars = describe(three, 3);
    /* This descriptor claims 9 characters but has no text behind it. */
    fieldbox_string noText = describe(NULL, 9);
    height = 1;
    width = 1;
    style = 0;
    BOX(&height, &width, &shortChars, &attribute, &style);
    BOX(&height, &width, &noText, &attribute, &style);
    check(strcmp(three, "ABC") == 0, "BOX with a short template returns");
  }
  check(strcmp(letters, "ABCDEFGHI") == 0, "BOX leaves its template as it was");
}

static void testGrid(void) {
  char letters[] = "ABCDEFGHIJKLMNOP";
  fieldbox_string chars = describe(letters, 16);
  int16_t rows[] = {2, 1, -1};
  int16_t columns[] = {3, 4, -1};
  int16_t attribute = 0x07;
  int16_t style = 0;
  GRID(rows, columns, &chars, &attribute, &style);
  /* Columns of 3 and 4 give M, NNN, O, NNNN, P: 10 cells, the same sum GRIDSPAN makes. */
  check(memcmp(STR, "MNNNONNNNP", 10) == 0, "GRID leaves its bottom border in STR");
  /* 256 is nonzero although its low byte is 0. */
  style = 256;
  GRID(rows, columns, &chars, &attribute, &style);
  check(memcmp(STR, "MNNNONNNNP", 10) == 0, "an opening ends with the full bottom border");
  check(rows[0] == 2 && rows[2] == -1 && columns[1] == 4 && style == 256, "GRID changes none of its arguments");

  {
    int16_t empty[] = {-1};
    int16_t wide[] = {300, 300, -1};
    int16_t tall[] = {300, -1};
    char five[] = "ABCDE";
    fieldbox_string shortChars = describe(five, 5);
    style = 1;
    GRID(empty, empty, &chars, &attribute, &style);
    /* No columns still leaves the two outer corners, matching the span of 2 for an empty list. */
    check(memcmp(STR, "MP", 2) == 0, "GRID of two empty lists is two cells a line");
    GRID(empty, wide, &chars, &attribute, &style);
    GRID(tall, columns, &chars, &attribute, &style);
    style = 0;
    GRID(empty, wide, &chars, &attribute, &style);
    /* 300 + 300 + 3 lines is 603; cell 80 falls inside the first column, hence N. */
    check(STR[0] == 'M' && STR[79] == 'N', "a grid 603 wide drawn at once is cut at 80 cells");
    GRID(rows, columns, &shortChars, &attribute, &style);
    check(wide[0] == 300 && tall[0] == 300 && empty[0] == -1, "GRID with odd sizes returns");
  }
}

int main(void) {
  testSpans();
  testBox();
  testGrid();
  return finish();
}
