/** \file
 * The test kit for C programs and any foreign-function caller: a fresh
 * emulated PC in force, keys by name and by text, clicks on cells, the
 * clock and the lock keys scripted; the program's own function run on it;
 * the screen, the cursor and the mouse driver read back; a recording
 * replayed with its checkpoints compared. As fieldbox/testing.hpp.
 *
 * \code
 * fieldbox_test_machine* machine = fieldbox_test_new();
 * fieldbox_test_type(machine, "smith");
 * fieldbox_test_key(machine, "Enter");
 * fieldbox_test_run(machine, askForName, NULL);
 * fieldbox_test_row(machine, 3, row, sizeof row);
 * fieldbox_test_free(machine);
 * \endcode
 *
 * One machine is in force at a time: the last one made, until it is freed. */
#ifndef FIELDBOX_C_TESTING_H
#define FIELDBOX_C_TESTING_H

#include <stddef.h>
#include <stdint.h>

#include "fieldbox/export.h"

#ifdef __cplusplus
extern "C" {
#endif
FIELDBOX_API_BEGIN

/** A machine of the test kit, made by fieldbox_test_new. */
typedef struct fieldbox_test_machine fieldbox_test_machine;

/** The mouse driver as a test reads it. */
typedef struct {
  int installed;    /**< 1 when a driver answers */
  int visible;      /**< 1 when its cursor shows */
  uint16_t x;       /**< in driver coordinates, 0 to 639 */
  uint16_t y;       /**< 0 to 199 */
  uint16_t buttons; /**< bit 0 left, bit 1 right, bit 2 middle */
  int row;          /**< the text cell under the pointer, from 1 */
  int column;       /**< from 1 */
} fieldbox_test_mouse_state;

/** A program's own function, run by fieldbox_test_run and fieldbox_test_replay.
 * \param context  what the caller passed along.
 * \return whatever the program returns. */
typedef int (*fieldbox_test_program)(void* context);

/** A fresh machine, put in force as the platform: mode 3, 80 × 25, the
 * library at its values at load.
 * \return the machine, or NULL when there is no memory for it. */
fieldbox_test_machine* fieldbox_test_new(void);

/** Frees a machine; the library's default machine is in force again.
 * \param machine  the machine, or NULL. */
void fieldbox_test_free(fieldbox_test_machine* machine);

/** A key by its name for the script: "Enter", "Esc", "F1", "Ctrl+Left".
 * \param machine  the machine.
 * \param name  the key.
 * \return 0, or -1 for a name no key has (nothing is added). */
int fieldbox_test_key(fieldbox_test_machine* machine, const char* name);

/** Each character of a text on its key of the US layout.
 * \param machine  the machine.
 * \param text  zero-terminated. */
void fieldbox_test_type(fieldbox_test_machine* machine, const char* text);

/** A left click on a text cell.
 * \param machine  the machine.
 * \param row  from 1, as LOCATE counts.
 * \param column  from 1. */
void fieldbox_test_click(fieldbox_test_machine* machine, int row, int column);

/** Looks at the keyboard that find nothing.
 * \param machine  the machine.
 * \param polls  how many. */
void fieldbox_test_idle(fieldbox_test_machine* machine, unsigned polls);

/** The clock, fixed at a moment.
 * \param machine  the machine.
 * \param year  1 to 9999 (a PC gives 1980 to 2099).
 * \param month  1 to 12.
 * \param day  1 to 31.
 * \param hour  0 to 23.
 * \param minute  0 to 59.
 * \param second  0 to 59.
 * \param hundredths  0 to 99.
 * \return 0, or -1 for a moment no calendar has (the clock is left). */
int fieldbox_test_set_clock(fieldbox_test_machine* machine, int year, int month, int day, int hour, int minute,
                            int second, int hundredths);

/** The lock keys now; each is on when not 0.
 * \param machine  the machine.
 * \param caps  Caps Lock.
 * \param num  Num Lock.
 * \param scroll  Scroll Lock.
 * \param insert  insert mode, as Ins toggles it. */
void fieldbox_test_set_locks(fieldbox_test_machine* machine, int caps, int num, int scroll, int insert);

/** The lock keys as the script reaches this step; each is on when not 0.
 * \param machine  the machine.
 * \param caps  Caps Lock.
 * \param num  Num Lock.
 * \param scroll  Scroll Lock.
 * \param insert  insert mode. */
void fieldbox_test_locks_later(fieldbox_test_machine* machine, int caps, int num, int scroll, int insert);

/** The lock keys now.
 * \param machine  the machine.
 * \param[out] caps  1 when Caps Lock is on, or NULL.
 * \param[out] num  Num Lock, or NULL.
 * \param[out] scroll  Scroll Lock, or NULL.
 * \param[out] insert  insert mode, or NULL. */
void fieldbox_test_locks(fieldbox_test_machine* machine, int* caps, int* num, int* scroll, int* insert);

/** Runs the program's function with the script as its input.
 * \param machine  the machine.
 * \param program  the function.
 * \param context  passed to it.
 * \return what the program returned. */
int fieldbox_test_run(fieldbox_test_machine* machine, fieldbox_test_program program, void* context);

/** A row of the screen as text in UTF-8, each cell as the PC draws it.
 * \param machine  the machine.
 * \param row  from 1.
 * \param text  where the row goes, zero-terminated and cut to fit.
 * \param size  the bytes at text.
 * \return the row's length in bytes, more than size - 1 when it was cut;
 *   0 for a row off the page. */
size_t fieldbox_test_row(fieldbox_test_machine* machine, int row, char* text, size_t size);

/** A cell of the screen.
 * \param machine  the machine.
 * \param row  from 1.
 * \param column  from 1.
 * \param[out] character  its character code, or NULL.
 * \param[out] attribute  its attribute, or NULL.
 * \return 0, or -1 for a cell off the page. */
int fieldbox_test_cell(fieldbox_test_machine* machine, int row, int column, uint8_t* character, uint8_t* attribute);

/** The text cursor of the active page.
 * \param machine  the machine.
 * \param[out] row  from 1, or NULL.
 * \param[out] column  from 1, or NULL.
 * \param[out] visible  1 unless its shape hides it, or NULL. */
void fieldbox_test_cursor(fieldbox_test_machine* machine, int* row, int* column, int* visible);

/** The mouse driver's state.
 * \param machine  the machine.
 * \param[out] state  filled in. */
void fieldbox_test_mouse(fieldbox_test_machine* machine, fieldbox_test_mouse_state* state);

/** Replays a recording into the machine while the program runs, and
 * compares its checkpoints.
 * \param machine  the machine.
 * \param path  the recording.
 * \param program  the program's function, or the part of it recorded.
 * \param context  passed to it.
 * \return 0 when all was equal, 1 for a replay with faults, -1 for a
 *   recording that could not be read; fieldbox_test_report() says more. */
int fieldbox_test_replay(fieldbox_test_machine* machine, const char* path, fieldbox_test_program program,
                         void* context);

/** What went wrong: the last replay's faults (each checkpoint that differs,
 * with its first differing cell), or why its recording could not be read,
 * or the script's faults.
 * \param machine  the machine.
 * \return the text, "" when nothing went wrong; valid until the next call
 *   on the machine. */
const char* fieldbox_test_report(fieldbox_test_machine* machine);

FIELDBOX_API_END
#ifdef __cplusplus
}
#endif

#endif /** FIELDBOX_C_TESTING_H */
