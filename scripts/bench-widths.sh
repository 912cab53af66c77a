#!/usr/bin/env bash
# Runs one benchmark program once for each vector width the library may
# use, the width capped by FIELDBOX_VECTOR_WIDTH (16, 32, then the
# processor's widest), so each path is measured on this machine against
# the same peers.
#   scripts/bench-widths.sh build/release/bench/bench_case [benchmark options]
set -euo pipefail
program=$1
shift
for width in 16 32 64; do
  echo "== FIELDBOX_VECTOR_WIDTH=$width"
  FIELDBOX_VECTOR_WIDTH=$width "$program" "$@"
done
