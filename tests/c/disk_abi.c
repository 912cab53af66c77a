/* The disk routines through the C binding, compiled as C. The default
 * machine mounts C: on the working folder when it is first used, so the
 * program moves into a fresh folder of its own before the first call. */
/* The C library's POSIX functions (mkdir, chdir, rmdir) are asked for by name. */
#define _POSIX_C_SOURCE 200809L /* NOLINT */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "check.h"
#include "fieldbox/fieldbox.h"

/* Checks the directory, file and drive listings against a small tree that main builds on the real
   disk: TOOLS with BIN inside, WORK, config.sys and README. The expected names and counts follow
   from that tree, so a change to it changes the checks too. A file that cannot be created here is
   not reported at once; it shows up as a failed ALLFILES check. */
static void touch(const char* name) {
  FILE* f = fopen(name, "w");
  if (f != NULL) (void)fclose(f);
}

static void testAllDirs(void) {
  char texts[4][16];
  fieldbox_string dirs[4];
  char letter[] = "c";
  fieldbox_string drive = describe(letter, 1);
  int16_t count = 4;
  int16_t status = 0;
  int i;
  for (i = 0; i < 4; ++i) {
    memset(texts[i], ' ', sizeof texts[i]);
    dirs[i] = describe(texts[i], sizeof texts[i]);
  }
  ALLDIRS(dirs, &count, &drive, &status);
  /* The count goes in as the room in the array and comes back as the number found. The order is by
     level: TOOLS and WORK come before TOOLS\BIN. */
  check(status == 0 && count == 4, "ALLDIRS finds the root and three directories");
  check(memcmp(texts[0], "c:\\\0\0\0", 6) == 0, "element 1 is c:\\ and zero bytes");
  check(strcmp(texts[1], "\\TOOLS") == 0, "element 2 is \\TOOLS");
  check(strcmp(texts[2], "\\WORK") == 0, "element 3 is \\WORK");
  check(strcmp(texts[3], "\\TOOLS\\BIN") == 0, "element 4 is \\TOOLS\\BIN");

  count = 2;
  /* Blanking the texts again removes the first call's names, so a write into the third element
     would show. */
  for (i = 0; i < 4; ++i) memset(texts[i], ' ', sizeof texts[i]);
  ALLDIRS(dirs, &count, &drive, &status);
  check(status == -2 && count == 3, "ALLDIRS with two elements gives -2 and 3");
  check(texts[2][0] == ' ', "ALLDIRS writes no element past the count");

  /* The drive descriptor points at this array, so changing the letter changes the drive asked for. */
  letter[0] = 'Q';
  count = 4;
  ALLDIRS(dirs, &count, &drive, &status);
  check(status == -1 && count == 1, "ALLDIRS on a drive that is not there gives -1");
}

static void testAllFiles(void) {
  char texts[3][12];
  fieldbox_string names[3];
  char pattern[] = "*.*";
  fieldbox_string fileSpec = describe(pattern, 3);
  int16_t attributes = 0;
  int16_t count = 3;
  int16_t status = 7;
  int i;
  for (i = 0; i < 3; ++i) {
    memset(texts[i], '#', sizeof texts[i]);
    names[i] = describe(texts[i], sizeof texts[i]);
  }
  ALLFILES(&fileSpec, &attributes, names, &count, &status);
  check(status == 0 && count == 2, "ALLFILES finds the two files");
  check(memcmp(texts[0], "CONFIG  .SYS", 12) == 0, "CONFIG.SYS in the layout");
  /* Only the six letters of README are written; the rest of the 12 bytes keep their filler. */
  check(memcmp(texts[1], "README######", 12) == 0, "README keeps the old bytes after it");
  check(texts[2][0] == '#', "the third element is untouched");

  count = 1;
  ALLFILES(&fileSpec, &attributes, names, &count, &status);
  check(status == -2 && count == 2, "ALLFILES with one element gives -2 and 2");

  count = 3;
  attributes = 0x10;
  ALLFILES(&fileSpec, &attributes, names, &count, &status);
  check(status == -2 && count == 4, "with attribute 10h two directories join: four entries, three elements");
}

static void testAllDrives(void) {
  int16_t drives = 0;
  ALLDRIVES(&drives);
  check(drives == 3, "ALLDRIVES counts A: to C:");
}

int main(void) {
  char folder[] = "/tmp/fieldbox-disk-abi-XXXXXX";
  char* made = mkdtemp(folder);
  /* The descriptor-free path from mkdtemp is absolute, so it still names the folder after the
     later move to the root. */
  if (made == NULL || chdir(made) != 0) {
    printf("0 passed, 1 failed\n");
    return 1;
  }
  mkdir("tools", 0755);
  mkdir("tools/bin", 0755);
  mkdir("work", 0755);
  touch("config.sys");
  touch("README");

  testAllDirs();
  testAllFiles();
  testAllDrives();

  (void)remove("README");
  (void)remove("config.sys");
  /* rmdir takes only empty folders, so BIN goes before TOOLS. */
  rmdir("work");
  rmdir("tools/bin");
  rmdir("tools");
  if (chdir("/") == 0) rmdir(made);
  return finish();
}
