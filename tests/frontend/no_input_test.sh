#!/usr/bin/env bash
# The C program with standard input not a terminal and no script: its wait
# ends as Esc with one line on stderr naming GETSTRD, and a program that
# asks again and again does not spin: under timeout it uses less than 1 %
# of the wall time in CPU (or the share given, for a sanitized build whose
# every step costs more).
set -u
program=${1:?usage: no_input_test.sh path/to/field_program [PERCENT]}
limit=${2:-1.0}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# One edit: Esc at once.
env -u FIELDBOX_FRONTEND timeout 10 "$program" "$work/once" </dev/null >"$work/out" 2>"$work/err"
status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status"
grep -qx 'exit -1 asked 1 field \[\]' "$work/once" || fail "result: $(cat "$work/once")"
[ "$(grep -c 'GETSTRD waits for a key' "$work/err")" -eq 1 ] || fail "stderr: $(cat "$work/err")"
[ -s "$work/out" ] && fail "it wrote to standard output: $(cat -v "$work/out")"

# A hundred edits in a row, each ended as Esc.
/usr/bin/time -f '%e %U %S' -o "$work/time" \
  env -u FIELDBOX_FRONTEND timeout 20 "$program" "$work/many" 100 </dev/null >/dev/null 2>"$work/err"
grep -qx 'exit -1 asked 100 field \[\]' "$work/many" || fail "result: $(cat "$work/many")"
[ "$(grep -c 'GETSTRD waits for a key' "$work/err")" -eq 1 ] || fail "the message came more than once"
read -r wall user system <"$work/time"
share=$(awk -v w="$wall" -v u="$user" -v s="$system" 'BEGIN { printf "%.2f", (w > 0 ? 100 * (u + s) / w : 100) }')
echo "100 waits: ${wall} s wall, $(awk -v u="$user" -v s="$system" 'BEGIN { print u + s }') s CPU: ${share} % of a core"
awk -v p="$share" -v l="$limit" 'BEGIN { exit !(p < l) }' || fail "the waits took ${share} % of a core, not under $limit %"

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "no-input waits passed"
