#!/usr/bin/env bash
# Runs every libFuzzer harness of build/fuzz for a bounded time, all at
# once, under AddressSanitizer and UndefinedBehaviorSanitizer (the fuzz
# preset builds them so). Each starts from its corpus in fuzz/corpus/NAME,
# which it only reads: what it finds on the way goes to a scratch folder.
# A crash, a leak or a hang is kept in build/fuzz/findings/NAME and fails
# the run; the last lines of each harness's log are shown.
#   scripts/fuzz.sh [SECONDS]   (60 by default)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
findings=build/fuzz/findings
rm -rf "$findings"
mkdir -p "$findings"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

pids=()
names=()
for harness in build/fuzz/fuzz/fuzz_*; do
  [ -x "$harness" ] || continue
  name=${harness##*/fuzz_}
  mkdir -p "$scratch/$name" "$findings/$name" "fuzz/corpus/$name"
  "$harness" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$findings/$name/" "$scratch/$name" "fuzz/corpus/$name" >"$findings/$name.log" 2>&1 &
  pids+=($!)
  names+=("$name")
done
if [ ${#pids[@]} -eq 0 ]; then
  echo "fuzz: no harness in build/fuzz/fuzz (cmake --build --preset fuzz)" >&2
  exit 1
fi

failed=0
for i in "${!pids[@]}"; do
  name=${names[$i]}
  status=0
  wait "${pids[$i]}" || status=$?
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$findings/$name.log" | grep -o '[0-9]*$' || echo "?")
  found=$(ls "$scratch/$name" | wc -l)
  if [ "$status" -ne 0 ] || [ -n "$(ls "$findings/$name")" ]; then
    failed=$((failed + 1))
    echo "fuzz: $name FAILED (status $status) after $runs runs; kept in $findings/$name:" >&2
    ls "$findings/$name" >&2
    grep -m 1 -E 'ERROR|runtime error|deadly signal|timeout' "$findings/$name.log" >&2 || tail -n 20 "$findings/$name.log" >&2
  else
    echo "fuzz: $name: ${seconds}s, $runs runs, $found new inputs, nothing found"
  fi
done
[ "$failed" -eq 0 ] || { echo "fuzz: $failed harness(es) found faults" >&2; exit 1; }
