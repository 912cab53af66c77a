#!/bin/sh
# Writes the worked ports out of the porting guide, so that the code the
# guide shows is the code the tests build: each code block that follows a
# line "<!-- file: NAME -->" becomes OUTDIR/NAME.
set -eu
guide="$1"
out="$2"
mkdir -p "$out"
awk -v out="$out" '
  /^<!-- file: [^ ]+ -->$/ { name = $3; next }
  name != "" && !inside && /^```/ { inside = 1; file = out "/" name; printf "" > file; next }
  inside && /^```$/ { inside = 0; close(file); name = ""; next }
  inside { print > file }
' "$guide"
