#!/usr/bin/env bash
# Every program's command line, the same way everywhere: --help prints the
# usage on standard output and ends with 0; --version prints the name and
# the version and ends with 0; a bad option or argument ends with 2, says
# what is wrong on standard error and writes nothing on standard output.
#   options_test.sh VERSION PROGRAM...
set -u
version=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

for program in "$@"; do
  name=$(basename "$program")
  # Each row: arguments, the status, and what must stand on stdout/stderr.
  while IFS='|' read -r arguments status out err; do
    # shellcheck disable=SC2086
    timeout 10 "$program" $arguments >"$work/out" 2>"$work/err" </dev/null
    got=$?
    [ "$got" -eq "$status" ] || fail "$name $arguments: status $got, not $status"
    if [ -n "$out" ]; then
      grep -qE -- "$out" "$work/out" || fail "$name $arguments: stdout lacks /$out/: $(head -c 200 "$work/out")"
    else
      [ -s "$work/out" ] && fail "$name $arguments: wrote to stdout: $(head -c 200 "$work/out")"
    fi
    if [ -n "$err" ]; then
      grep -qE -- "$err" "$work/err" || fail "$name $arguments: stderr lacks /$err/: $(head -c 200 "$work/err")"
    else
      [ -s "$work/err" ] && fail "$name $arguments: wrote to stderr: $(head -c 200 "$work/err")"
    fi
  done <<ROWS
--help|0|^[Uu]sage: $name|
-h|0|^[Uu]sage: $name|
--version|0|^$name $version\$|
--no-such-option|2||$name: .*--no-such-option
ROWS
done

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "options of $# programs passed"
