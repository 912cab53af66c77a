#!/usr/bin/env bash
# Keys faster than the program takes them, in a tmux pane, with no
# front-end code in the programs: twenty letters and Enter in one send-keys
# fill a twenty-character field (the BIOS buffer holds fifteen), and a
# bracketed paste of 1 MiB into a program that reads keys in a loop arrives
# whole and in order, counted and summed.
set -u
field_program=${1:?usage: tmux_burst_test.sh field_program key_counter}
key_counter=${2:?usage: tmux_burst_test.sh field_program key_counter}
program=$field_program
subject="burst"
# shellcheck source=tests/console/tmux_harness.sh
. "$(dirname "$0")/../console/tmux_harness.sh"

start_shell

# Twenty letters and Enter at once, as a barcode scanner types them.
tmux_ send-keys -t fb "$field_program $work/field; echo EXIT=\$?" Enter
wait_for "Type a name, Enter to end" 10
tmux_ send-keys -t fb 'abcdefghijklmnopqrst' Enter
check_prompt "burst" 0
grep -qx 'exit 0 asked 1 field \[ABCDEFGHIJKLMNOPQRST\]' "$work/field" ||
  fail "twenty keys in one burst: the program got $(cat "$work/field" 2>&1)"

# A paste of 1 MiB: lines of printable ASCII, as a spreadsheet's column
# pasted into a data-entry program would be.
python3 - "$work/paste.txt" "$work/expected" <<'EOF'
import random, sys
random.seed(20)
lines, size = [], 0
while size < 1 << 20:
    line = "".join(chr(random.randrange(32, 127)) for _ in range(random.randrange(1, 120)))
    lines.append(line)
    size += len(line) + 1
text = "\n".join(lines) + "\n"
text = text[: (1 << 20) - 1] + "\n"
open(sys.argv[1], "w").write(text)
# What the program reads: each line end is Enter, character 0Dh.
typed = text.replace("\n", "\r").encode()
total = 2166136261
for byte in typed:
    total = ((total ^ byte) * 16777619) & 0xFFFFFFFF
open(sys.argv[2], "w").write("keys %d sum %08x\n" % (len(typed), total))
EOF
tmux_ send-keys -t fb "clear; $key_counter $work/counted; echo EXIT=\$?" Enter
wait_for "Reading keys; Esc ends" 10
tmux_ load-buffer -b paste "$work/paste.txt"
tmux_ paste-buffer -p -b paste -t fb
tmux_ send-keys -t fb Escape
wait_until "the paste to be read to its end" 120 test -s "$work/counted"
check_prompt "paste" 0
if ! diff -q "$work/expected" "$work/counted" >/dev/null; then
  fail "the paste did not arrive whole: expected $(cat "$work/expected"), got $(cat "$work/counted" 2>&1)"
fi
check_modes "paste"
echo "counted: $(cat "$work/counted")"
finish "bursts and a 1 MiB paste in tmux"
