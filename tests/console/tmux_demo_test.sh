#!/usr/bin/env bash
# The terminal front end for real: the demo in a detached tmux pane, driven
# with send-keys, read back with capture-pane, quit with Esc and with
# SIGTERM; each time the terminal must be back in cooked mode with a clean
# prompt. Every wait is bounded, so the test never hangs.
set -u
program=${1:?usage: tmux_demo_test.sh path/to/fieldbox-demo}
subject=demo
# shellcheck source=tests/console/tmux_harness.sh
. "$(dirname "$0")/tmux_harness.sh"

check_refuses_without_terminal

start_shell

# --- run 1: keys, a click, Esc -------------------------------------------
tmux_ send-keys -t fb "$program; echo EXIT=\$?" Enter
wait_for "fieldbox demo" 10
wait_for "Last key"
text=$(screen)
for expected in "╔══ Today" "╚═════" "┌─ Input ────┬" "├────────────┼" "└────────────┴" "Keys typed: zero"; do
  printf '%s\n' "$text" | grep -qF -- "$expected" || fail "the screen lacks '$expected'"
done
printf '%s\n' "$text" | head -n 1 | grep -q "INS" && fail "Insert shows before Ins was pressed"

tmux_ send-keys -t fb x
wait_for "'x'"
wait_for "Keys typed: one"
tmux_ send-keys -t fb C-Left
wait_for "scan 73h"
tmux_ send-keys -t fb IC
top_row_ends_with_ins() { screen | head -n 1 | grep -qE 'INS$'; }
wait_until "the Insert indicator, right-aligned before the lock indicators on the top row" 5 top_row_ends_with_ins

# A left click at column 30, row 10 (from 1), pressed then released.
tmux_ send-keys -t fb -l $'\e[<0;30;10M'
wait_for "row 10"
wait_for "column 30"
wait_for "left"
colours=$(screen -e)
printf '%s\n' "$colours" | grep -q $'\e\\[[0-9;]*4[0-7]m\\|\e\\[[0-9;]*48;2;' || fail "capture -e shows no colours"
tmux_ send-keys -t fb -l $'\e[<0;30;10m'
wait_for "bits 0"

# The speaker effects: the program is busy while one plays, then says
# whether a sound device played it or it ran silent.
sounded() { screen | grep -qE "played $1\.|$1 ran silent"; }
tmux_ send-keys -t fb F2
wait_until "GUN 2 to have played" 10 sounded "GUN 2"
tmux_ send-keys -t fb F3
wait_until "the sweeps to have played" 10 sounded "GLISSANDO 200 2000 2000 200"

tmux_ send-keys -t fb Escape
check_prompt "Esc" 0
check_modes "esc"

# --- run 2: ended by SIGTERM ----------------------------------------------
tmux_ send-keys -t fb "clear; sh -c 'echo \$\$ > $work/pid; exec $program'; echo EXIT=\$?" Enter
wait_for "fieldbox demo" 10
tmux_ send-keys -t fb -l $'\e[<32;20;5M'
sleep 0.3
kill -TERM "$(cat "$work/pid")"
check_prompt "SIGTERM" 143
check_modes "sigterm"

# --- run 3: suspended with Ctrl+Z, the pane resized meanwhile, then fg -----
# The resize's SIGWINCH goes to the shell while the demo is stopped: back in
# the foreground the demo must still centre its screen in the new size.
title_column() { screen | awk '{ i = index($0, "fieldbox demo"); if (i) { print i; exit } }'; }
title_at() { [ "$(title_column)" = "$1" ]; }
tmux_ send-keys -t fb "clear; $program; echo EXIT=\$?" Enter
wait_for "fieldbox demo" 10
wait_for "Last key"
before_column=$(title_column)
tmux_ send-keys -t fb C-z
wait_for "Stopped" 5
check_modes "suspended"
tmux_ resize-window -t fb -x 100 -y 31
tmux_ send-keys -t fb "clear; fg; echo EXIT=\$?" Enter
wait_for "Last key" 10
if [ -n "$before_column" ]; then
  wait_until "the title at column $((before_column + 10)) after fg in a wider pane" 5 title_at $((before_column + 10))
else
  fail "no title before the suspend"
fi
tmux_ resize-window -t fb -x 80 -y 25
sleep 0.3
tmux_ send-keys -t fb Escape
check_prompt "fg" 0
check_modes "fg"

# --- run 4: a VT100 in the C locale, in a pane too small for the screen ---
# The screen says what it needs instead of losing its edges, keeps running
# (a key typed meanwhile counts), and comes back whole when the pane grows,
# its boxes in the terminal's line-drawing set.
tmux_ resize-window -t fb -x 60 -y 18
tmux_ send-keys -t fb "clear; TERM=vt100 LC_ALL=C $program; echo EXIT=\$?" Enter
wait_for "needs 80 x 25; this terminal is 60 x 18." 10
shows "fieldbox demo" && fail "the small pane shows a clipped screen"
tmux_ send-keys -t fb x
sleep 0.3
tmux_ resize-window -t fb -x 80 -y 25
wait_for "fieldbox demo" 10
wait_for "Keys typed: one"
text=$(screen)
for expected in "lqq Today" "mqqqqq" "lq Input qqqqw" "tqqqqqqqqqqqqn"; do
  printf '%s\n' "$text" | grep -qF -- "$expected" || fail "the VT100 screen lacks '$expected'"
done
shows "needs 80 x 25" && fail "the notice stays after the pane grew"
tmux_ send-keys -t fb Escape
check_prompt "vt100" 0
check_modes "vt100"

finish "tmux demo test"
