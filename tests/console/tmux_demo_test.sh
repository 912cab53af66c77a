#!/usr/bin/env bash
# The terminal front end for real: the demo in a detached tmux pane, driven
# with send-keys, read back with capture-pane, quit with Esc and with
# SIGTERM; each time the terminal must be back in cooked mode with a clean
# prompt. Every wait is bounded, so the test never hangs.
set -u
demo=${1:?usage: tmux_demo_test.sh path/to/fieldbox-demo}
work=$(mktemp -d)
socket="$work/tmux.sock"
tmux_() { tmux -S "$socket" -f /dev/null "$@"; }
cleanup() { tmux_ kill-server >/dev/null 2>&1; rm -rf "$work"; }
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
screen() { tmux_ capture-pane -p -t fb "$@"; }

# Waits up to $2 seconds (default 5) for the pane to show the text $1.
wait_for() {
  local text=$1 limit=${2:-5} waited=0
  while ! screen | grep -qF -- "$text"; do
    sleep 0.1
    waited=$((waited + 1))
    if [ "$waited" -ge $((limit * 10)) ]; then
      fail "timed out waiting for '$text'"
      screen >&2
      return 1
    fi
  done
}

# The pane's modes before and after a run must be the same.
check_modes() {
  local label=$1
  tmux_ send-keys -t fb "clear; stty -a > $work/after-$label; echo MODES-DONE-$label" Enter
  wait_for "MODES-DONE-$label" || return
  if ! diff -q "$work/before" "$work/after-$label" >/dev/null; then
    fail "$label: terminal modes differ after the demo"
    diff "$work/before" "$work/after-$label" >&2
  fi
  grep -qE '(^| )icanon( |$)' "$work/after-$label" || fail "$label: not in canonical mode"
  grep -qE '(^| )echo( |$)' "$work/after-$label" || fail "$label: echo is off"
}

# A clean prompt: nothing after the exit status but the prompt itself, and no
# escape-sequence debris anywhere on the shell's screen.
check_prompt() {
  local label=$1 status=$2
  wait_for "EXIT=$status" 10 || return
  local text
  text=$(screen)
  if printf '%s\n' "$text" | grep -qE '\^\[|\[<[0-9]|[0-9];[0-9]+R|\[\?[0-9]'; then
    fail "$label: stray input reached the shell"
    printf '%s\n' "$text" >&2
  fi
  local last
  last=$(printf '%s\n' "$text" | grep -v '^$' | tail -n 1)
  [ "$last" = 'READY$' ] || fail "$label: prompt is '$last'"
}

# Refuses without a terminal, and writes no escape codes then.
output=$("$demo" 2>"$work/refused" </dev/null)
status=$?
[ "$status" -ne 0 ] || fail "the demo ran with stdout on a pipe"
[ -z "$output" ] || fail "the demo wrote to a pipe: $output"
grep -q "not a terminal" "$work/refused" || fail "no clear message without a terminal"
"$demo" --help | grep -q "Esc quits" || fail "--help says nothing of Esc"

tmux_ new-session -d -s fb -x 80 -y 25 "env -i HOME=$HOME PATH=$PATH TERM=tmux-256color PS1='READY$ ' bash --norc --noprofile"
tmux_ send-keys -t fb "stty -a > $work/before; clear" Enter
sleep 0.3

# --- run 1: keys, a click, Esc -------------------------------------------
tmux_ send-keys -t fb "$demo; echo EXIT=\$?" Enter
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
sleep 0.3
wait_for "INS"
screen | head -n 1 | grep -qE 'INS$' || fail "the Insert indicator is not right-aligned before the lock indicators"

# A left click at column 30, row 10 (from 1), pressed then released.
tmux_ send-keys -t fb -l $'\e[<0;30;10M'
wait_for "row 10"
wait_for "column 30"
wait_for "left"
colours=$(screen -e)
printf '%s\n' "$colours" | grep -q $'\e\\[[0-9;]*4[0-7]m\\|\e\\[[0-9;]*48;2;' || fail "capture -e shows no colours"
tmux_ send-keys -t fb -l $'\e[<0;30;10m'
wait_for "bits 0"

# The speaker effects: the program is busy while one plays, then says so.
tmux_ send-keys -t fb F2
wait_for "played GUN 2." 10
tmux_ send-keys -t fb F3
wait_for "played GLISSANDO 200 2000 2000 200." 10

tmux_ send-keys -t fb Escape
check_prompt "Esc" 0
check_modes "esc"

# --- run 2: ended by SIGTERM ----------------------------------------------
tmux_ send-keys -t fb "clear; sh -c 'echo \$\$ > $work/pid; exec $demo'; echo EXIT=\$?" Enter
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
tmux_ send-keys -t fb "clear; $demo; echo EXIT=\$?" Enter
wait_for "fieldbox demo" 10
wait_for "Last key"
before_column=$(title_column)
tmux_ send-keys -t fb C-z
wait_for "Stopped" 5
check_modes "suspended"
tmux_ resize-window -t fb -x 100 -y 31
tmux_ send-keys -t fb "clear; fg; echo EXIT=\$?" Enter
wait_for "Last key" 10
sleep 0.3
after_column=$(title_column)
[ -n "$before_column" ] && [ "$after_column" = "$((before_column + 10))" ] ||
  fail "after fg in a wider pane the title is at column '$after_column', not $((before_column + 10))"
tmux_ resize-window -t fb -x 80 -y 25
sleep 0.3
tmux_ send-keys -t fb Escape
check_prompt "fg" 0
check_modes "fg"

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "tmux demo test passed"
