/* The text, number and machine routines through the C binding, compiled as
 * C: strings are descriptors, integers and arrays are passed by pointer. */
#include <stdio.h>
#include <string.h>

#include "check.h"
#include "fieldbox/fieldbox.h"

/* Checks the values at load, so it has to run before the tests whose calls may change them. */
static void testPublicData(void) {
  check(memcmp(CFUNCTIONS, "KN#", 3) == 0, "CFUNCTIONS holds KN#");
  check(EFLEN == 3, "EFLEN is 3");
  check(CFCODES[0] == 1 && CFCODES[1] == 2 && CFCODES[2] == 4, "CFCODES 1 2 4");
  check(memcmp(STR, "fieldbox", 8) == 0, "STR holds the banner");
  check(ACTIVET == 0 && ZWAIT == 0 && ZSEG == 0, "ACTIVET ZWAIT ZSEG are 0");
  STR[0] = 'x';
  /* STR was damaged just above, so the check that follows shows the reload really rewrites it. */
  fieldbox_reload_library();
  check(STR[0] == 'f', "reload puts STR back");
}

static void testCase(void) {
  char text[] = "Hello, World 123";
  fieldbox_string s = describe(text, strlen(text));
  int16_t mode = 2;
  CASESTR(&s, &mode);
  check(strcmp(text, "hELLO, wORLD 123") == 0, "CASESTR swaps case");
  {
    char range[] = "abcdef";
    fieldbox_string r = describe(range, 6);
    /* Positions count from 1: 6 is the last character of "abcdef". */
    int16_t start = 6;
    int16_t count = 1;
    int16_t up = 1;
    CASERANGE(&r, &start, &count, &up);
    check(strcmp(range, "abcdeF") == 0, "CASERANGE converts the last character");
    /* Two characters from position 6 would reach position 7, past the end of the string. */
    count = 2;
    CASERANGE(&r, &start, &count, &up);
    check(strcmp(range, "abcdeF") == 0, "CASERANGE past the end changes nothing");
  }
}

static void testJustify(void) {
  char source[] = "  abc  ";
  /* The x's show that the padding is written too and no old character survives. */
  char target[6] = "xxxxx";
  fieldbox_string from = describe(source, 7);
  fieldbox_string to = describe(target, 5);
  SETL(&from, &to);
  check(strcmp(target, "abc  ") == 0, "SETL");
  SETR(&from, &to);
  check(strcmp(target, "  abc") == 0, "SETR");
  /* Source and target share their bytes here and the text is lost, so a caller who wants to keep
     it needs a separate target. */
  SETL(&from, &from);
  check(strcmp(source, "       ") == 0, "SETL of a string into itself blanks it");
}

static void testSpellNumber(void) {
  char words[81];
  fieldbox_string s = describe(words, 80);
  int16_t number = 1234;
  int16_t length = 0;
  int16_t ordinal = 0;
  memset(words, '.', 80);
  words[80] = '\0';
  SPELLNUMBER(&number, &s, &length, &ordinal);
  /* The words take 40 characters; comparing 41 takes in the next dot and shows that nothing was
     written after them. */
  check(length == 40 && memcmp(words, "one thousand two hundred and thirty-four.", 41) == 0, "SPELLNUMBER 1234");
  number = 45;
  ordinal = -1;
  SPELLNUMBER(&number, &s, &length, &ordinal);
  /* The buffer was not cleared after the first number, so only the 11 characters counted by length
     belong to this one. */
  check(length == 11 && memcmp(words, "forty-fifth", 11) == 0, "SPELLNUMBER 45th");
  {
    char small[6] = "......";
    fieldbox_string cut = describe(small, 6);
    number = 21;
    ordinal = 0;
    SPELLNUMBER(&number, &cut, &length, &ordinal);
    /* length is the full 10 of "twenty-one" though only "twen" was written; a caller must compare
       it with the room given to notice the cut. */
    check(length == 10 && memcmp(small, "twen..", 6) == 0, "SPELLNUMBER cut by whole pieces");
  }
}

static void testSorts(void) {
  int16_t numbers[7] = {5, -1, 3, 0, 32767, -32768, 7};
  int16_t count = 7;
  int16_t ascending = 1;
  BSORTN(&count, numbers, &ascending);
  /* Taken as unsigned, -32768 is 32768 and -1 is 65535, so they follow 32767 in that order. */
  check(numbers[0] == 0 && numbers[1] == 3 && numbers[4] == 32767 && numbers[5] == -32768 && numbers[6] == -1,
        "BSORTN unsigned ascending");
  {
    /* As a signed byte \xE9 is -23 and sorts before 'Z' (90), which in turn comes before the small
       letters. */
    char texts[6][5] = {"pear", "appl", "kiwi", "Zulu", "fig ", "\xE9tat"};
    fieldbox_string array[6];
    char* where[6];
    int i;
    for (i = 0; i < 6; ++i) {
      array[i] = describe(texts[i], 4);
      where[i] = texts[i];
    }
    count = 6;
    ascending = 1;
    BSORTS(&count, array, &ascending);
    check(memcmp(texts[0], "\xE9tat", 4) == 0 && memcmp(texts[1], "Zulu", 4) == 0 && memcmp(texts[2], "appl", 4) == 0 &&
              memcmp(texts[5], "pear", 4) == 0,
          "BSORTS signed bytes ascending");
    /* The sort moves the characters between the strings; each descriptor keeps its address and
       length. */
    for (i = 0; i < 6; ++i) check(array[i].text == where[i] && array[i].length == 4, "BSORTS leaves descriptors");
    ascending = 0;
    BSORTS(&count, array, &ascending);
    check(memcmp(texts[0], "pear", 4) == 0 && memcmp(texts[5], "\xE9tat", 4) == 0, "BSORTS descending");
  }
}

static void testDateAndTime(void) {
  char date[31];
  char time[12];
  fieldbox_string d = describe(date, 30);
  fieldbox_string t = describe(time, 11);
  int16_t length = 0;
  int16_t form = 1;
  memset(time, '.', 11);
  time[11] = '\0';
  DATESTR(&d, &length, &form);
  /* The date depends on the day of the run, so only the range of lengths and the comma's place can
     be checked. */
  check(length >= 15 && length <= 18 && date[3] == ',', "DATESTR short form from the host clock");
  TIMESTR(&t);
  check(time[2] == ':' && time[5] == ':' && time[8] == '.', "TIMESTR");
}

/* value carries the printer number in and the status out, so it has to be set again before each
   call. */
static void testMachine(void) {
  int16_t value = 0;
  MACHINE(&value);
  check(value == 252, "MACHINE of an AT");
  value = 1;
  READP(&value);
  check(value == 0x90, "READP of a ready printer");
  value = 4;
  RESETP(&value);
  check(value == -1, "RESETP 4 is refused");
  value = 1;
  RESETP(&value);
  check(value == 0x90, "RESETP 1");
}

/* testPublicData comes first because it expects the data as loaded; its reload also gives the
   later tests a fresh start. */
int main(void) {
  testPublicData();
  testCase();
  testJustify();
  testSpellNumber();
  testSorts();
  testDateAndTime();
  testMachine();
  return finish();
}
