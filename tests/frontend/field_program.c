/* A program as its user writes it with the C binding alone: no front-end
 * call anywhere. It clears the screen, labels a field, edits it with
 * GETSTRD and writes what came back into a file once the edit is over.
 * Given a count, it asks again while the edit ends with Esc, up to that
 * many times, as a program that insists on an answer would.
 *   field_program RESULT_FILE [TRIES] */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "fieldbox/fieldbox.h"

int main(int argc, char** argv) {
  char text[21];
  /* No options, then twenty letters stored as capitals, as a name field
   * would take them. */
  char picture[] = " UUUUUUUUUUUUUUUUUUUU";
  fieldbox_string field = {20, text};
  fieldbox_string pictureString = {(uint16_t)strlen(picture), picture};
  fieldbox_string fieldTemplate = {0, picture};
  int16_t length = 0;
  int16_t cursor = 0;
  int16_t attribute = 0x30;
  int16_t exitCode = 0;
  int16_t status = 0;
  long tries = argc > 2 ? strtol(argv[2], NULL, 10) : 1;
  long asked = 0;
  FILE* result;

  if (argc < 2) return 2;
  /* Compiled in place: the template is the picture's first bytes. */
  MAKEPICTURE(&pictureString, &length, &status);
  if (status != 0) return 3;
  fieldTemplate.length = (uint16_t)length;

  memset(text, ' ', sizeof text - 1);
  text[20] = '\0';
  fieldbox_cls(0x17);
  fieldbox_print(3, 5, "Name:", 0x1F);
  fieldbox_print(25, 2, "Type a name, Enter to end", 0x70);
  do {
    fieldbox_locate(3, 12);
    length = 0;
    cursor = 0;
    attribute = 0x30;
    exitCode = 0; /* in: the flags, none */
    GETSTRD(&field, &length, &fieldTemplate, &cursor, &attribute, &exitCode);
    ++asked;
  } while (exitCode == -1 && asked < tries);

  result = fopen(argv[1], "w");
  if (result == NULL) return 4;
  (void)fprintf(result, "exit %d asked %ld field [%.*s]\n", exitCode, asked, (int)length, text);
  return fclose(result) == 0 ? 0 : 4;
}
