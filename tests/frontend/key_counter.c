/* A program that reads keys in a loop, as a record-by-record entry program
 * does, with no front-end code: every key until Esc is counted and summed,
 * and the count and the sum go into a file at the end, so that a test can
 * tell a paste or a burst arrived whole and in order. Given a delay, it is
 * busy that many milliseconds first (a long report, a slow disk) while the
 * keys keep coming; given a count, it ends after that many keys too.
 *   key_counter RESULT_FILE [BUSY_MILLISECONDS [KEYS]] */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include "fieldbox/fieldbox.h"

/* FNV-1a over the characters in the order read: any lost, doubled or
 * swapped key changes it. */
static uint32_t addToSum(uint32_t sum, int character) { return (sum ^ (uint32_t)(character & 0xFF)) * 16777619u; }

int main(int argc, char** argv) {
  unsigned long count = 0;
  uint32_t sum = 2166136261u;
  long busy = argc > 2 ? strtol(argv[2], NULL, 10) : 0;
  unsigned long most = argc > 3 ? strtoul(argv[3], NULL, 10) : 0;
  char line[64];
  FILE* result;

  if (argc < 2) return 2;
  fieldbox_cls(0x07);
  fieldbox_print(1, 1, "Reading keys; Esc ends", 0x70);
  if (busy > 0) {
    struct timespec pause = {busy / 1000, (busy % 1000) * 1000000L};
    nanosleep(&pause, NULL);
  }
  while (most == 0 || count < most) {
    const int key = fieldbox_wait_key();
    if ((key & 0xFF) == 0x1B) break;
    ++count;
    sum = addToSum(sum, key);
    if (count % 4096 == 0) {
      (void)snprintf(line, sizeof line, "%lu keys", count);
      fieldbox_print(3, 1, line, 0x07);
    }
  }
  (void)snprintf(line, sizeof line, "%lu keys, done", count);
  fieldbox_print(3, 1, line, 0x07);
  result = fopen(argv[1], "w");
  if (result == NULL) return 4;
  (void)fprintf(result, "keys %lu sum %08x\n", count, (unsigned)sum);
  return fclose(result) == 0 ? 0 : 4;
}
