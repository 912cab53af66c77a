#!/usr/bin/env bash
# The formatter and the linter as gates: every tracked C and C++ file must
# be as clang-format leaves it, and clang-tidy must find nothing in the
# project's sources, tests, programs and benchmarks or in the headers they
# include. Needs a configured build tree for the compile commands (default
# build/dev, made by ./build.sh test).
#   scripts/lint.sh [format|tidy|all] [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
what=${1:-all}
build=${2:-build/dev}
jobs=${FIELDBOX_LINT_JOBS:-8}

format=clang-format-14
tidy=clang-tidy-14
command -v "$format" >/dev/null || format=clang-format
command -v "$tidy" >/dev/null || tidy=clang-tidy

if [ "$what" != tidy ]; then
  mapfile -t sources < <(git ls-files '*.c' '*.h' '*.cpp' '*.hpp')
  echo "lint: clang-format over ${#sources[@]} files"
  "$format" --dry-run --Werror "${sources[@]}"
  echo "lint: formatted"
fi
[ "$what" = format ] && exit 0

if [ ! -f "$build/compile_commands.json" ]; then
  echo "lint: no $build/compile_commands.json; configure the build first (./build.sh test)" >&2
  exit 1
fi
mapfile -t units < <(git ls-files '*.c' '*.cpp' | grep -v '^fuzz/')
echo "lint: clang-tidy over ${#units[@]} files"
printf '%s\n' "${units[@]}" |
  xargs -P "$jobs" -n 4 "$tidy" -p "$build" --quiet --warnings-as-errors='*' --extra-arg=-Wno-unknown-warning-option 2>&1 |
  grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter' |
  tee "$build/lint.log" || true
if grep -q -E ': (warning|error):' "$build/lint.log"; then
  echo "lint: clang-tidy found faults (listed above)" >&2
  exit 1
fi
echo "lint: clean"
