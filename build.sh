#!/usr/bin/env bash
# The project's entry points. Each installs what it needs first.
#   ./build.sh demo [args]   build the programs and run the demo (--window, --web: served as a page)
#   ./build.sh test          build and pass the tests
#   ./build.sh sanitize      the tests under AddressSanitizer and UBSan
#   ./build.sh tsan          the tests whose code runs on several threads, under ThreadSanitizer
#   ./build.sh fuzz [SECONDS]  every libFuzzer harness for SECONDS (60), from fuzz/corpus
#   ./build.sh bench         build and run the benchmarks
#   ./build.sh lint [what]   clang-format and clang-tidy as gates (format, tidy, all)
#   ./build.sh docs          the HTML reference, in build/dev/docs/html
#   ./build.sh install [PREFIX]  the library, the programs and the docs, built and installed into PREFIX (/usr/local)
#   ./build.sh package       the Debian package, in build/package, checked from a scratch root
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh

what="${1:-}"
[ $# -gt 0 ] && shift
case "$what" in
  demo)
    cmake --preset release >/dev/null
    # Every program of apps/, which the README lists, then the demo.
    cmake --build --preset release --target fieldbox-demo fieldbox-entry fieldbox-dir fieldbox-sound \
      fieldbox-print fieldbox-screen-sample
    exec build/release/apps/fieldbox-demo "$@"
    ;;
  test)
    cmake --workflow --preset test
    ;;
  sanitize)
    cmake --workflow --preset sanitize
    ;;
  tsan)
    cmake --workflow --preset tsan
    ;;
  fuzz)
    cmake --preset fuzz >/dev/null
    cmake --build --preset fuzz
    exec scripts/fuzz.sh "${1:-60}"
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
  docs)
    cmake --preset dev >/dev/null
    cmake --build --preset dev --target docs
    echo "fieldbox: the reference is build/dev/docs/html/index.html"
    ;;
  install)
    prefix="${1:-/usr/local}"
    # A build of its own, of what is installed alone: no tests, no benchmarks.
    cmake --preset install >/dev/null
    cmake --build --preset install
    # A prefix the user cannot write to is installed into through sudo.
    sudo=""
    if ! { mkdir -p "$prefix" && [ -w "$prefix" ]; } 2>/dev/null; then
      if [ "$(id -u)" -ne 0 ] && command -v sudo >/dev/null 2>&1; then sudo="sudo"; fi
    fi
    $sudo cmake --install build/install --prefix "$prefix"
    ;;
  package)
    cmake --workflow --preset package
    deb="$(ls build/package/fieldbox_*.deb | tail -n 1)"
    tests/package/check.sh build/package "$deb"
    echo "fieldbox: $deb"
    ;;
  *)
    # The usage is the comment at the top of this file.
    sed -n '2,/^[^#]/{/^#/p}' "$0" | sed 's/^# \{0,1\}//'
    exit 2
    ;;
esac
