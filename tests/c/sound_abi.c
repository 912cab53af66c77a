/* The speaker routines through the C binding, compiled as C, on the
 * default emulated PC with no sound attached: the effects run at once and
 * come back with their arguments untouched. */
#include "check.h"
#include "fieldbox/fieldbox.h"

int main(void) {
  int16_t from = 100;
  int16_t to = 100;
  int16_t shots = 0;
  SNDON();
  check(1, "SNDON returns");
  SNDOFF();
  check(1, "SNDOFF returns");
  GLISSANDO(&from, &to);
  check(from == 100 && to == 100, "GLISSANDO 100 100 returns and leaves its arguments");
  GUN(&shots);
  check(shots == 0, "GUN 0 returns and leaves its argument");
  shots = 2;
  GUN(&shots);
  check(shots == 2, "GUN 2 returns and leaves its argument");
  return finish();
}
