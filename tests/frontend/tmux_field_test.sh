#!/usr/bin/env bash
# A C program with no front-end code, in a tmux pane: the library takes the
# terminal by itself at the first screen write, draws the field, takes the
# typed keys through GETSTRD, and puts the terminal back at exit.
set -u
program=${1:?usage: tmux_field_test.sh path/to/field_program}
subject="C program"
# shellcheck source=tests/console/tmux_harness.sh
. "$(dirname "$0")/../console/tmux_harness.sh"

start_shell
tmux_ send-keys -t fb "$program $work/result; echo EXIT=\$?" Enter
wait_for "Name:" 10
wait_for "Type a name, Enter to end"
tmux_ send-keys -t fb -l "smith"
wait_for "SMITH"
screen | grep -q "Name:  SMITH" || fail "the field is not after its label: $(screen | grep Name)"
tmux_ send-keys -t fb BSpace
wait_until "the last letter to go" 5 sh -c "! tmux -S '$socket' capture-pane -p -t fb | grep -q SMITH"
tmux_ send-keys -t fb -l "y"
wait_for "SMITY"
tmux_ send-keys -t fb Enter
check_prompt "edit" 0
grep -qx 'exit 0 asked 1 field \[SMITY\]' "$work/result" || fail "the program got: $(cat "$work/result" 2>&1)"
check_modes "edit"
finish "C program in tmux"
