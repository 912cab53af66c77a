#!/usr/bin/env bash
# The shared library without SDL and libpng, and with them. It names none
# of SDL, libpng or Xlib among the libraries it needs; where they cannot be
# opened (FIELDBOX_SDL_LIBRARY and FIELDBOX_PNG_LIBRARY point at nothing) a
# C program still loads it and runs its routines, the window is refused
# with the Debian package to install, the automatic choice quietly takes
# none even with a display named, and a screenshot fails with its own
# package; none of the three is loaded. Where they can, the window opens
# by name and by the automatic choice, on SDL's dummy video driver.
#   c_choice_test.sh PROGRAM LIBRARY
set -u
program=$1
library=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
expect() { grep -qF -- "$2" "$work/$1" || fail "$1: no \"$2\" in: $(cat "$work/$1")"; }

needed=$(readelf -d "$library" | grep NEEDED)
echo "$needed"
grep -qiE 'SDL|png|X11' <<<"$needed" && fail "the library needs SDL, libpng or Xlib at load"

missing=(FIELDBOX_SDL_LIBRARY=/nonexistent/libSDL2-2.0.so.0 FIELDBOX_PNG_LIBRARY=/nonexistent/libpng16.so.16)
# Standard input is never a terminal here, so only the display decides.
run() {
  local out=$1
  shift
  env -u FIELDBOX_FRONTEND -u DISPLAY -u WAYLAND_DISPLAY "$@" >"$work/$out" 2>&1 </dev/null ||
    fail "$out: the program failed: $(cat "$work/$out")"
}

run refused "${missing[@]}" "$program" window "$work/refused.png"
expect refused "attach: -1 none"
expect refused "error: fieldbox: the window and its sound need SDL 2, which cannot be loaded (FIELDBOX_SDL_LIBRARY: /nonexistent/libSDL2-2.0.so.0: cannot open shared object file"
expect refused "install Debian's package libsdl2-2.0-0"
expect refused "screenshot: -1 fieldbox: PNG files (screenshots) need libpng, which cannot be loaded"
expect refused "install Debian's package libpng16-16"
expect refused "loaded: SDL 0, libpng 0, Xlib 0"
expect refused "CASESTR: LOADED"
[ -e "$work/refused.png" ] && fail "a screenshot was written without libpng"

# A library that loads but is not the one named.
run impostor FIELDBOX_SDL_LIBRARY=libm.so.6 SDL_VIDEODRIVER=dummy "$program" window "$work/impostor.png"
expect impostor "error: fieldbox: the window and its sound need SDL 2, and the library loaded for it has no SDL_InitSubSystem"

run automatic_without "${missing[@]}" DISPLAY=:99 "$program" auto "$work/auto.png"
expect automatic_without "attach: 0 none"
grep -qx "error: " "$work/automatic_without" || fail "automatic_without: an error: $(cat "$work/automatic_without")"
grep -q "SDL 2" "$work/automatic_without" && fail "the automatic choice spoke of SDL: $(cat "$work/automatic_without")"

run opens SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$program" window "$work/opens.png"
expect opens "attach: 0 window"
expect opens "screenshot: 0 "
expect opens "loaded: SDL 1, libpng 1"
expect opens "detached: []"
[ -s "$work/opens.png" ] || fail "no screenshot was written"

run automatic SDL_VIDEODRIVER=dummy WAYLAND_DISPLAY=wayland-99 "$program" auto "$work/auto.png"
expect automatic "attach: 0 window"
run no_display SDL_VIDEODRIVER=dummy "$program" auto "$work/auto.png"
expect no_display "attach: 0 none"
expect no_display "loaded: SDL 0"

[ "$failures" -eq 0 ] || exit 1
echo "c_choice: the library loads without SDL and libpng, and opens the window with them"
