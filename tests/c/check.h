/* The few checks the C programs share: each program is one translation
 * unit, so these static helpers and counters are its own. */
#ifndef FIELDBOX_TESTS_C_CHECK_H
#define FIELDBOX_TESTS_C_CHECK_H

#include <stddef.h>
#include <stdio.h>

#include "fieldbox/fieldbox.h"

static int passed = 0;
static int failed = 0;

static void check(int ok, const char* what) {
  if (ok) {
    ++passed;
  } else {
    ++failed;
    printf("FAILED: %s\n", what);
  }
}

/* A descriptor over the caller's own text. */
static inline fieldbox_string describe(char* text, size_t length) {
  fieldbox_string s;
  s.length = (uint16_t)length;
  s.text = text;
  return s;
}

/* Prints the closing line and gives the program's exit status. */
static int finish(void) {
  printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}

#endif /* FIELDBOX_TESTS_C_CHECK_H */
