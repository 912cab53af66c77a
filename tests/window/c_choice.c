/* The window through the C binding's choice of front end, as a C program
 * on the shared library sees it: the name chosen, the front end attached
 * and why not, a screenshot, a routine, and whether SDL, libpng or Xlib
 * were loaded into the process at all. c_choice_test.sh runs it with and
 * without SDL and libpng to be found.
 *   c_choice NAME PNG_FILE */
#include <stdio.h>
#include <string.h>

#include "fieldbox/c/frontend.h"
#include "fieldbox/fieldbox.h"
#include "fieldbox/window/screenshot.h"

/* Whether a library whose file name holds the text is mapped in. */
static int loaded(const char* name) {
  char line[4096];
  int found = 0;
  FILE* maps = fopen("/proc/self/maps", "r");
  if (maps == NULL) return -1;
  while (!found && fgets(line, sizeof line, maps) != NULL) found = strstr(line, name) != NULL;
  (void)fclose(maps);
  return found;
}

int main(int argc, char** argv) {
  char text[] = "loaded";
  fieldbox_string word = {6, text};
  int16_t capitals = 1;
  char error[512];
  int attached;
  int shot;

  if (argc < 3) return 2;
  if (fieldbox_frontend_choose(argv[1]) != 0) {
    printf("choose: %s\n", fieldbox_frontend_error());
    return 1;
  }
  attached = fieldbox_frontend_attach();
  printf("attach: %d %s\n", attached, fieldbox_frontend_attached());
  printf("error: %s\n", fieldbox_frontend_error());
  fieldbox_print(1, 1, "c_choice", 0x1F);
  shot = fieldbox_screenshot(argv[2], error, sizeof error);
  printf("screenshot: %d %s\n", shot, error);
  printf("loaded: SDL %d, libpng %d, Xlib %d\n", loaded("libSDL2"), loaded("libpng16"), loaded("libX11"));
  fieldbox_frontend_detach();
  printf("detached: [%s]\n", fieldbox_frontend_attached());
  CASESTR(&word, &capitals);
  printf("CASESTR: %s\n", text);
  return 0;
}
