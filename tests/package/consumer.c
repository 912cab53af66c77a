/* A C program of a user's: routines and the front-end choice through the
 * C binding alone, and a test of its own through the C test kit. */
#include <string.h>

#include "fieldbox/c/testing.h"
#include "fieldbox/fieldbox.h"

/* A program's function under test: it labels the screen. */
static int label(void* context) {
  (void)context;
  fieldbox_print(1, 1, "ok", 0x07);
  return 0;
}

int main(void) {
  char text[] = "hello";
  fieldbox_string s = {5, text};
  int16_t mode = 1;
  CASESTR(&s, &mode);
  if (fieldbox_frontend_choose("none") != 0 || fieldbox_frontend_choose("nonsense") == 0) return 1;
  {
    char row[96];
    fieldbox_test_machine* machine = fieldbox_test_new();
    const int ran = fieldbox_test_run(machine, label, NULL);
    (void)fieldbox_test_row(machine, 1, row, sizeof row);
    fieldbox_test_free(machine);
    if (ran != 0 || strncmp(row, "ok ", 3) != 0) return 1;
  }
  return strcmp(text, "HELLO") == 0 && EFLEN == 3 && strlen(fieldbox_frontend_error()) > 0 ? 0 : 1;
}
