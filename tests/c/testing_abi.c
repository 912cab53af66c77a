/* The test kit through its C header, compiled as C: a program's own
 * function run on a fresh machine with typed keys and a click, the screen,
 * the cursor and the mouse read back, the clock and the lock keys set, a
 * recording replayed, and a bad one refused with its line. */
#include <stdio.h>
#include <string.h>

#include "check.h"
#include "fieldbox/c/testing.h"
#include "fieldbox/fieldbox.h"

/* Goes into exitCode before GETSTRD, which uses the same variable to return how the edit ended. */
#define RETURN_ON_CLICK 0x08

/* What a program asks: a name on row 3, edited with GETSTRD until Enter,
 * Esc or a click. */
typedef struct Asked {
  /* Twelve characters for the field and a terminator, which the descriptor's length of 12 leaves
     out. */
  char text[13];
  int16_t length;
  int16_t exitCode;
  /* Set to 0x30 before the edit; after a click it holds the row of the click. */
  int16_t detail;
} Asked;

/* Runs inside fieldbox_test_run or fieldbox_test_replay, with the caller's Asked as context. The
   results stay in that struct after the run, and the returned exit code is what fieldbox_test_run
   hands back. */
static int askForName(void* context) {
  Asked* asked = (Asked*)context;
  fieldbox_string field = {12, asked->text};
  fieldbox_string noTemplate = {0, NULL};
  int16_t cursor = 1;
  int16_t buttons = 0;
  memset(asked->text, ' ', 12);
  asked->text[12] = '\0';
  asked->length = 0;
  asked->detail = 0x30;
  asked->exitCode = RETURN_ON_CLICK;
  fieldbox_cls(0x17);
  fieldbox_print(3, 2, "Name:", 0x1F);
  fieldbox_locate(3, 9);
  TVKMOUSE(&buttons);
  GETSTRD(&field, &asked->length, &noTemplate, &cursor, &asked->detail, &asked->exitCode);
  return asked->exitCode;
}

/* The keys and the click are queued before the run, and askForName consumes them when it reads its
   input. The screen, cursor and mouse are read after it has returned, so the machine must not be
   freed before the last check. */
static void testScriptAndScreen(void) {
  fieldbox_test_machine* machine = fieldbox_test_new();
  Asked asked;
  char row[256];
  uint8_t character = 0;
  uint8_t attribute = 0;
  int cursorRow = 0;
  int cursorColumn = 0;
  int visible = 0;
  fieldbox_test_mouse_state mouse;

  check(machine != NULL, "a machine is made");
  fieldbox_test_type(machine, "ada");
  check(fieldbox_test_key(machine, "Backspace") == 0, "Backspace is a key");
  /* The refused name adds nothing to the script and leaves no fault: the report at the end is
     still empty. */
  check(fieldbox_test_key(machine, "Return") == -1, "Return is no key's name");
  fieldbox_test_click(machine, 20, 41);
  check(fieldbox_test_run(machine, askForName, &asked) == 41, "the click ends the edit with its column");
  /* Backspace takes the last letter of "ada", leaving "ad" and a length of 2. */
  check(asked.detail == 20 && asked.length == 2 && memcmp(asked.text, "ad", 2) == 0, "the edit's results");
  check(fieldbox_test_row(machine, 3, row, sizeof row) == 80, "a row is 80 cells of ASCII");
  /* Name: starts in column 2 and the field in column 9: two letters and ten fill characters make
     its 12 cells. */
  check(strncmp(row, " Name:  ad__________ ", 21) == 0, "the row as text, the field with its fill");
  /* Six bytes hold five characters and the terminator, yet the result is still the full 80. */
  check(fieldbox_test_row(machine, 3, row, 6) == 80 && strcmp(row, " Name") == 0, "a row cut to fit");
  check(fieldbox_test_cell(machine, 3, 2, &character, &attribute) == 0 && character == 'N' && attribute == 0x1F,
        "a cell");
  check(fieldbox_test_cell(machine, 26, 1, &character, &attribute) == -1, "no cell below the page");
  fieldbox_test_cursor(machine, &cursorRow, &cursorColumn, &visible);
  /* The field starts in column 9 and two characters are in it, so the cursor stands at 11. */
  check(cursorRow == 3 && cursorColumn == 11 && visible == 1, "the cursor after the text typed");
  fieldbox_test_mouse(machine, &mouse);
  /* Cells count from 1 and are 8 units wide and high: (41 - 1) * 8 = 320 and (20 - 1) * 8 = 152. */
  check(mouse.installed == 1 && mouse.row == 20 && mouse.column == 41 && mouse.x == 320 && mouse.y == 152,
        "the mouse where the click was");
  check(strcmp(fieldbox_test_report(machine), "") == 0, "a script with no fault");
  fieldbox_test_free(machine);
}

static void testClockAndLocks(void) {
  fieldbox_test_machine* machine = fieldbox_test_new();
  char time[12] = "           ";
  fieldbox_string timeText = {11, time};
  int caps = 0, num = 0, scroll = 0, insert = 0;
  Asked asked;
  check(fieldbox_test_set_clock(machine, 2023, 2, 30, 1, 2, 3, 4) == -1, "no February 30th");
  check(fieldbox_test_set_clock(machine, 1999, 12, 31, 23, 59, 58, 7) == 0, "the clock is set");
  /* Called outside a run, TIMESTR still reads the clock set on this machine. */
  TIMESTR(&timeText);
  check(strcmp(time, "23:59:58.07") == 0, "TIMESTR gives the moment set");
  fieldbox_test_set_locks(machine, 1, 0, 1, 0);
  fieldbox_test_locks(machine, &caps, &num, &scroll, &insert);
  check(caps == 1 && num == 0 && scroll == 1 && insert == 0, "the locks are set");
  /* Num Lock turned on as the program looks at its input. */
  fieldbox_test_locks_later(machine, 1, 1, 1, 0);
  /* Enter ends the edit, so the run can return. */
  fieldbox_test_key(machine, "Enter");
  (void)fieldbox_test_run(machine, askForName, &asked);
  fieldbox_test_locks(machine, &caps, &num, &scroll, &insert);
  check(caps == 1 && num == 1 && scroll == 1 && insert == 0, "the locks change in the script");
  fieldbox_test_free(machine);
}

/* Returns path, or NULL if the file could not be opened or closed. The close is checked because
   buffered text may reach the disk only then. */
static const char* write(const char* path, const char* text) {
  FILE* file = fopen(path, "w");
  if (file == NULL) return NULL;
  (void)fputs(text, file);
  return fclose(file) == 0 ? path : NULL;
}

static void testReplay(void) {
  fieldbox_test_machine* machine = fieldbox_test_new();
  Asked asked;
  const char* good = write("testing_abi_good.session",
                           "fieldbox session 1\n"
                           "after 1 poll\n"
                           "key s\nkey m\nkey i\nkey t\nkey h\nkey Enter\n"
                           "end\n");
  const char* bad = write("testing_abi_bad.session", "fieldbox session 1\nafter 1 poll\nkey Return\nend\n");
  check(good != NULL && bad != NULL, "the recordings are written");
  check(fieldbox_test_replay(machine, good, askForName, &asked) == 0, "the recording replays");
  /* Enter leaves exit code 0 in place of the 0x08 that went in. */
  check(asked.exitCode == 0 && asked.length == 5 && memcmp(asked.text, "smith", 5) == 0, "with its keys");
  check(fieldbox_test_replay(machine, bad, askForName, &asked) == -1, "a bad recording is refused");
  check(strstr(fieldbox_test_report(machine), "line 3: no key is named \"Return\"") != NULL, "with its line");
  check(fieldbox_test_replay(machine, "no/such/file", askForName, &asked) == -1, "a missing one too");
  fieldbox_test_free(machine);
  (void)remove("testing_abi_good.session");
  (void)remove("testing_abi_bad.session");
}

int main(void) {
  testScriptAndScreen();
  testClockAndLocks();
  testReplay();
  return finish();
}
