#include <string.h>

#include "fieldbox/fieldbox.h"

int main(void) {
  char text[] = "hello";
  fieldbox_string s = {5, text};
  int16_t mode = 1;
  CASESTR(&s, &mode);
  return strcmp(text, "HELLO") == 0 && EFLEN == 3 ? 0 : 1;
}
