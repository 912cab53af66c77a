#!/usr/bin/env bash
# What linking the library costs a program: one C program making one call
# (CASESTR, which reaches no screen; and BOX, which reaches the screen
# and so the front ends), linked statically and stripped, against the same
# with ncursesw (initscr and endwin) and a bare one (puts alone); and the
# start-up time (hyperfine) and peak resident memory (GNU time) of each,
# static and linked to the shared libraries. Ratios against the bare
# program, and the ncursesw one, in the same run.
#   scripts/link-cost.sh [BUILD_DIR]   (default build/release, built first)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
scripts/install-deps.sh
cmake --build "$build" --target fieldbox fieldbox_shared >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/bare.c" <<'C'
#include <stdio.h>
int main(void) { puts("hELLO"); return 0; }
C
cat >"$work/ncursesw.c" <<'C'
#include <ncurses.h>
int main(void) { initscr(); endwin(); return 0; }
C
cat >"$work/text.c" <<'C'
#include <stdio.h>
#include "fieldbox/fieldbox.h"
int main(void) {
  char text[] = "Hello";
  fieldbox_string s = {5, text};
  int16_t mode = 2;
  CASESTR(&s, &mode);
  puts(text);
  return 0;
}
C
cat >"$work/screen.c" <<'C'
#include <stdio.h>
#include "fieldbox/fieldbox.h"
int main(void) {
  char chars[] = "+-+| |+-+";
  fieldbox_string s = {9, chars};
  int16_t height = 1, width = 3, attribute = 7, style = 0;
  BOX(&height, &width, &s, &attribute, &style);
  return 0;
}
C
libs="-lstdc++ -lm -ltinfo -lpthread -ldl -lz"
# Every link collects sections, as the library asks of a static link.
cc="gcc -O2 -Iinclude -Wl,--gc-sections"
$cc -static "$work/bare.c" -o "$work/bare-static"
$cc "$work/bare.c" -o "$work/bare-shared"
$cc -static "$work/ncursesw.c" -o "$work/ncursesw-static" -lncursesw -ltinfo
$cc "$work/ncursesw.c" -o "$work/ncursesw-shared" -lncursesw -ltinfo
for p in text screen; do
  $cc -static "$work/$p.c" -o "$work/$p-static" "$build/libfieldbox.a" $libs 2>"$work/$p.link" || { cat "$work/$p.link"; exit 1; }
  $cc "$work/$p.c" -o "$work/$p-shared" -L"$build" -Wl,-rpath,"$PWD/$build" -lfieldbox
done
for f in "$work"/*-static "$work"/*-shared; do strip "$f"; done

size() { stat -c %s "$1"; }
bare=$(size "$work/bare-static")
curses=$(size "$work/ncursesw-static")
echo "static, stripped (bytes; ratio to bare; to ncursesw):"
for p in bare ncursesw text screen; do
  s=$(size "$work/$p-static")
  printf '  %-9s %9d  %5.2f  %5.2f\n' "$p" "$s" "$(echo "$s / $bare" | bc -l)" "$(echo "$s / $curses" | bc -l)"
done

echo "peak resident memory (KiB, median of 5; ratio to bare; to ncursesw):"
peak() {
  for _ in 1 2 3 4 5; do TERM=dumb /usr/bin/time -f %M "$1" </dev/null 2>&1 >/dev/null | tail -n 1; done | sort -n | sed -n 3p
}
for kind in static shared; do
  b=$(peak "$work/bare-$kind")
  c=$(peak "$work/ncursesw-$kind")
  for p in bare ncursesw text screen; do
    m=$(peak "$work/$p-$kind")
    printf '  %-6s %-9s %7d  %5.2f  %5.2f\n' "$kind" "$p" "$m" "$(echo "$m / $b" | bc -l)" "$(echo "$m / $c" | bc -l)"
  done
done

echo "start-up to exit (hyperfine, median of 1000 runs; ratio to bare; to ncursesw):"
for kind in static shared; do
  args=()
  for p in bare ncursesw text screen; do args+=("$work/$p-$kind"); done
  TERM=dumb hyperfine -N --warmup 50 --runs 1000 --export-json "$work/$kind.json" "${args[@]}" </dev/null >/dev/null 2>&1
  python3 - "$work/$kind.json" "$kind" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
names = ["bare", "ncursesw", "text", "screen"]
bare, curses = results[0]["median"], results[1]["median"]
for name, r in zip(names, results):
    print("  %-6s %-9s %7.3f ms  %5.2f  %5.2f" % (sys.argv[2], name, r["median"] * 1e3, r["median"] / bare, r["median"] / curses))
PY
done
