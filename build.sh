#!/usr/bin/env bash
# The project's entry points. Each installs what it needs first.
#   ./build.sh demo [args]   build and run the demo program
#   ./build.sh test          build and pass the tests
#   ./build.sh sanitize      the tests under AddressSanitizer and UBSan
#   ./build.sh bench         build and run the benchmarks
#   ./build.sh lint [what]   clang-format and clang-tidy as gates (format, tidy, all)
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh

what="${1:-}"
[ $# -gt 0 ] && shift
case "$what" in
  demo)
    cmake --preset release >/dev/null
    cmake --build --preset release --target fieldbox-demo
    exec build/release/apps/fieldbox-demo "$@"
    ;;
  test)
    cmake --workflow --preset test
    ;;
  sanitize)
    cmake --workflow --preset sanitize
    ;;
  bench)
    cmake --preset release >/dev/null
    cmake --build --preset release
    for b in build/release/bench/bench_*; do
      [ -x "$b" ] && "$b" "$@"
    done
    ;;
 lint)
    [ -f build/dev/compile_commands.json ] || cmake --preset dev >/dev/null
    exec scripts/lint.sh "${1:-all}"
    ;;
  *)
    # The usage is the comment at the top of this file.
    sed -n '2,/^[^#]/{/^#/p}' "$0" | sed 's/^# \{0,1\}//'
    exit 2
    ;;
esac
