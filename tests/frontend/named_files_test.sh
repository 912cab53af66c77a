#!/usr/bin/env bash
# The C program given, through the environment, files that are no files:
# /dev/zero as its script is refused at once (status 2, well under the
# memory bound: it was read to the end before), and a FIFO no one writes
# to, named as its script, its recording to replay or its font, never
# blocks it: the script reads as empty, the recording and the font as
# unusable, each within a few seconds.
set -u
program=${1:?usage: named_files_test.sh path/to/field_program [LIMIT-MB]}
limit_mb=${2:-64}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
mkfifo "$work/fifo"

# Runs the program with the variables given; $status, $err, $kb (the
# largest resident size) and $seconds after.
run() {
  /usr/bin/time -f '%M %e' -o "$work/time" env -u FIELDBOX_FRONTEND -u FIELDBOX_REPLAY "$@" \
    timeout 20 "$program" "$work/result" </dev/null >/dev/null 2>"$work/err"
  status=$?
  err=$(cat "$work/err")
  read -r kb seconds < <(tail -n 1 "$work/time")
}

# Each case: what it names, the status, a part of what is said.
check() {
  local label=$1 want=$2 said=$3
  shift 3
  run "$@"
  [ "$status" -eq "$want" ] || fail "$label: status $status, not $want: $err"
  printf '%s\n' "$err" | grep -qF -- "$said" || fail "$label: did not say \"$said\": $err"
  awk -v s="$seconds" 'BEGIN { exit !(s < 10) }' || fail "$label: took $seconds s"
  [ "$kb" -lt $((limit_mb * 1024)) ] || fail "$label: grew to $((kb / 1024)) MB, not under $limit_mb MB"
  echo "$label: status $status in $seconds s, $((kb / 1024)) MB at most"
}

check "script:/dev/zero" 2 "the script /dev/zero is a device, not a file" FIELDBOX_FRONTEND=script:/dev/zero
check "a FIFO as the script" 0 "has run out" FIELDBOX_FRONTEND=script:"$work/fifo"
check "a FIFO as the recording" 2 "the file is empty" FIELDBOX_REPLAY="$work/fifo"
check "a FIFO as the font" 2 "The program ends" FIELDBOX_FONT="$work/fifo" FIELDBOX_FRONTEND=web

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "named files passed"
