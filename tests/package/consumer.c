/* A C program of a user's: routines and the front-end choice through the
 * C binding alone. */
#include <string.h>

#include "fieldbox/fieldbox.h"

int main(void) {
  char text[] = "hello";
  fieldbox_string s = {5, text};
  int16_t mode = 1;
  CASESTR(&s, &mode);
  if (fieldbox_frontend_choose("none") != 0 || fieldbox_frontend_choose("nonsense") == 0) return 1;
  return strcmp(text, "HELLO") == 0 && EFLEN == 3 && strlen(fieldbox_frontend_error()) > 0 ? 0 : 1;
}
