#!/usr/bin/env bash
# The data-entry form for real: fieldbox-entry in a detached tmux pane, the
# four fields typed into with send-keys and read back with capture-pane,
# edited with Backspace, Del, a cursor key, a click and Ins, then quit with
# Esc and with SIGTERM; each time the terminal must be back in cooked mode
# with a clean prompt. Every wait is bounded, so the test never hangs.
set -u
program=${1:?usage: tmux_entry_test.sh path/to/fieldbox-entry}
subject=form
# shellcheck source=tests/console/tmux_harness.sh
. "$(dirname "$0")/tmux_harness.sh"

# Waits up to 5 seconds for the pane's first row to show, or with "not" to
# lack, the Insert indicator.
wait_ins() {
  local want=$1 waited=0
  while :; do
    if screen | head -n 1 | grep -qw INS; then
      [ "$want" = shown ] && return 0
    else
      [ "$want" = gone ] && return 0
    fi
    sleep 0.1
    waited=$((waited + 1))
    if [ "$waited" -ge 50 ]; then
      fail "the Insert indicator is not $want"
      screen | head -n 1 >&2
      return 1
    fi
  done
}

# Waits up to 5 seconds for the text cursor to stand at column $1, row $2
# (both from 1).
wait_cursor() {
  local want="$(($1 - 1)),$(($2 - 1))" waited=0 at
  while at=$(tmux_ display-message -p -t fb '#{cursor_x},#{cursor_y}') && [ "$at" != "$want" ]; do
    sleep 0.1
    waited=$((waited + 1))
    if [ "$waited" -ge 50 ]; then
      fail "the cursor is at $at (from 0), not at $want"
      return 1
    fi
  done
}

check_refuses_without_terminal

start_shell

# The form, as laid out: fields from column 20 on rows 5, 7, 9 and 11, the
# active one in brackets, the stored values from row 16 on.
name_row=5
phone_row=7
first_column=20

# --- run 1: the four fields, edits, a click, Ins, Esc ---------------------
tmux_ send-keys -t fb "$program; echo EXIT=\$?" Enter
wait_for "fieldbox entry" 10
wait_for "Stored as:"
text=$(screen)
for expected in "Name         [______________________________]" "Telephone     (   )    -" \
  "Date            /  /" "Amount        \$_____0.00" 'Name        ""' "┌── Customer ──"; do
  printf '%s\n' "$text" | grep -qF -- "$expected" || fail "the empty form lacks '$expected'"
done
printf '%s\n' "$text" | head -n 1 | grep -qw INS && fail "Insert shows before Ins was pressed"
wait_cursor "$first_column" "$name_row"

# The name, with a slip mended by Backspace and a stray X removed with Left
# and Del; the cursor stays where Del struck.
tmux_ send-keys -t fb -l "Ada Lovelacx"
tmux_ send-keys -t fb BSpace
tmux_ send-keys -t fb -l "eX"
tmux_ send-keys -t fb Left Delete
wait_for "[Ada Lovelace__________________]"
wait_cursor $((first_column + 12)) "$name_row"
tmux_ send-keys -t fb Enter
wait_for 'Name        "Ada Lovelace"'

# The telephone number as ten digits: the picture supplies the literals.
wait_for "[(   )    -    ]"
wait_cursor $((first_column + 1)) "$phone_row"
tmux_ send-keys -t fb -l "5551234567"
wait_for "[(555) 123-4567]"
tmux_ send-keys -t fb Enter
wait_for 'Telephone   "5551234567"'

wait_for "[  /  /    ]"
tmux_ send-keys -t fb -l "12311999"
wait_for "[12/31/1999]"
tmux_ send-keys -t fb Enter
wait_for 'Date        "12311999"'

# The amount is laid out on its decimal point, with the thousands comma; the
# stored form drops the literals "$", "," and "." and keeps the fill.
wait_for "[\$_____0.00]"
tmux_ send-keys -t fb -l "1234.5"
wait_for "[\$_1,234.50]"
tmux_ send-keys -t fb Enter
wait_for 'Amount      "_123450"'
wait_for "[Ada Lovelace__________________]"
text=$(screen)
for expected in "(555) 123-4567 " "12/31/1999 " "\$_1,234.50 "; do
  printf '%s\n' "$text" | grep -qF -- " $expected" || fail "the filled form lacks plain '$expected'"
done

# A left click on the "1" of "123" takes the edit to the telephone number,
# with the cursor on the digit clicked; a 9 typed there overwrites it.
tmux_ send-keys -t fb -l $'\e[<0;26;7M'
wait_for "[(555) 123-4567]"
wait_cursor 26 "$phone_row"
tmux_ send-keys -t fb -l $'\e[<0;26;7m'
tmux_ send-keys -t fb -l "9"
wait_for "[(555) 923-4567]"
screen | grep -qF "[Ada Lovelace" && fail "the name keeps its brackets after the click"

# Ins turns the indicator on; in the name, Home and X then insert in front.
tmux_ send-keys -t fb IC
wait_ins shown
tmux_ send-keys -t fb Up
wait_for 'Telephone   "5559234567"'
wait_for "[Ada Lovelace"
tmux_ send-keys -t fb Home
wait_cursor "$first_column" "$name_row"
tmux_ send-keys -t fb -l "X"
wait_for "[XAda Lovelace_________________]"
tmux_ send-keys -t fb Enter
wait_for 'Name        "XAda Lovelace"'
tmux_ send-keys -t fb IC
wait_ins gone

# A tap: the press and the release in one write, as a touchpad or a remote
# link often delivers them. The form still sees the click and takes the
# edit back to the name, with the cursor where the tap landed.
tmux_ send-keys -t fb -l $'\e[<0;24;5M\e[<0;24;5m'
wait_for "[XAda Lovelace_________________]"
wait_cursor 24 "$name_row"

tmux_ send-keys -t fb Escape
check_prompt "Esc" 0
check_modes "esc"

# --- run 2: ended by SIGTERM in the middle of an edit ---------------------
tmux_ send-keys -t fb "clear; sh -c 'echo \$\$ > $work/pid; exec $program'; echo EXIT=\$?" Enter
wait_for "Stored as:" 10
tmux_ send-keys -t fb -l "Grace"
wait_for "[Grace_"
tmux_ send-keys -t fb -l $'\e[<0;30;9M'
sleep 0.3
kill -TERM "$(cat "$work/pid")"
check_prompt "SIGTERM" 143
check_modes "sigterm"

finish "tmux entry test"
