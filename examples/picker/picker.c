/* Pick a file: the names in the current folder, sorted, in a box, chosen
 * by their number. The name chosen is printed once the screen is gone. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "fieldbox/fieldbox.h"

#define MOST 20

int main(void) {
  static char texts[MOST][12];
  fieldbox_string names[MOST]; /* the string array: one descriptor per element */
  char pattern[] = "*.*";
  char doubleLine[] = "\xC9\xCD\xBB\xBA \xBA\xC8\xCD\xBC";
  fieldbox_string patternText = {sizeof pattern - 1, pattern}, boxChars = {9, doubleLine};
  char picture[] = "K 99", choiceText[] = "1 ", line[24], file[12];
  fieldbox_string pictureText = {sizeof picture - 1, picture}, choice = {2, choiceText};
  int16_t count = MOST, status = 0, length = 0, problem = 0, prompt, code = 0;
  int i, n, pick = 0;

  for (i = 0; i < MOST; ++i) {
    memset(texts[i], ' ', 12); /* ALLFILES writes only the name's own characters */
    names[i].length = 12;
    names[i].text = texts[i];
  }
  ALLFILES(&patternText, &(int16_t){0}, names, &count, &status);
  if (status == -2) count = MOST; /* more than MOST: the first MOST */
  if (count == 0) {
    puts("No files here.");
    return EXIT_FAILURE;
  }
  BSORTS(&count, names, &(int16_t){1});

  fieldbox_cls(0x17);
  fieldbox_locate(2, 3);
  BOX(&count, &(int16_t){18}, &boxChars, &(int16_t){0x1F}, &(int16_t){0});
  for (i = 1; i <= count; ++i) {
    (void)snprintf(line, sizeof line, "%2d %.12s", i, texts[i - 1]);
    fieldbox_print((int16_t)(2 + i), 5, line, 0x1F);
  }

  MAKEPICTURE(&pictureText, &length, &problem); /* K: the first digit typed clears the field */
  pictureText.length = (uint16_t)length;
  prompt = (int16_t)(4 + count);
  do {
    int16_t used = 2, cursor = 1, attr = 0x70;
    code = 0;
    fieldbox_print(prompt, 3, "File number:", 0x17);
    fieldbox_locate(prompt, 16);
    GETSTRD(&choice, &used, &pictureText, &cursor, &attr, &code);
    pick = (int)strtol(choiceText, NULL, 10); /* "7_": the fill character ends the number */
  } while (code != -1 && (pick < 1 || pick > count));
  /* The terminal back as it was, so that what follows is seen. */
  fieldbox_frontend_detach();
  if (code == -1) {
    puts("Nothing chosen.");
    return EXIT_FAILURE;
  }

  /* "CONFIG  .SYS" back to "CONFIG.SYS": the layout pads the base to 8. */
  for (i = 0, n = 0; i < 12; ++i) {
    if (texts[pick - 1][i] != ' ') file[n++] = texts[pick - 1][i];
  }
  printf("Chosen: %.*s\n", n, file);
  return EXIT_SUCCESS;
}
