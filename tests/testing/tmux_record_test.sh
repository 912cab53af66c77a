#!/usr/bin/env bash
# Record and replay for real. The entry form runs in a tmux pane with
# FIELDBOX_RECORD set and is typed into, clicked on and checkpointed with
# F12; its recording is then replayed with no terminal, every checkpoint
# equal; a build of the form with one label changed fails at the cell of
# that label; FIELDBOX_REPLAY_UPDATE takes the change; the recording plays
# again in the pane at its own pace with the terminal watching. A C program
# with no front-end code is recorded and replayed the same way.
# Where the changed build has the screen renderer, its failed checkpoints
# come with PNG pictures.
#   tmux_record_test.sh ENTRY CHANGED_ENTRY C_PROGRAM [pictures]
# With RECORD_TEST_KEEP=FOLDER the recordings are kept there.
set -u
entry=${1:?usage: tmux_record_test.sh ENTRY CHANGED_ENTRY C_PROGRAM [pictures]}
changed=${2:?}
cprogram=${3:?}
pictures=${4:-}
subject="recorded program"
# shellcheck source=tests/console/tmux_harness.sh
. "$(dirname "$0")/../console/tmux_harness.sh"

session="$work/entry.session"
recorded() { grep -qx -- "$1" "$session"; }

# Runs a replay with no terminal: standard input, output and error are
# files. Sets $status; the messages are in $work/err.
replay() {
  timeout 30 env -u FIELDBOX_FRONTEND "$@" </dev/null >"$work/out" 2>"$work/err"
  status=$?
}

start_shell

# --- the form, recorded ----------------------------------------------------
tmux_ send-keys -t fb "FIELDBOX_RECORD=$session $entry; echo EXIT=\$?" Enter
wait_for "Stored as:" 10
tmux_ send-keys -t fb -l "Ada Lovelace"
wait_for "[Ada Lovelace__________________]"
# Pauses, so that a replay at the recorded pace shows each stage a while.
sleep 0.8
tmux_ send-keys -t fb Enter
wait_for 'Name        "Ada Lovelace"'
tmux_ send-keys -t fb -l "5551234567"
wait_for "[(555) 123-4567]"
sleep 0.8
# F12 takes a checkpoint and leaves the form as it was.
tmux_ send-keys -t fb F12
wait_until "the F12 checkpoint" 5 grep -q '^check F12 80x25 ' "$session"
tmux_ send-keys -t fb Enter
wait_for 'Telephone   "5551234567"'
tmux_ send-keys -t fb -l "12311999"
wait_for "[12/31/1999]"
tmux_ send-keys -t fb Enter
tmux_ send-keys -t fb -l "1234.5"
wait_for "[\$_1,234.50]"
tmux_ send-keys -t fb Enter
wait_for 'Amount      "_123450"'
sleep 0.8
# A click on the telephone number's "1", then a 9 typed over it; Ins on.
tmux_ send-keys -t fb -l $'\e[<0;26;7M'
wait_for "[(555) 123-4567]"
tmux_ send-keys -t fb -l $'\e[<0;26;7m'
tmux_ send-keys -t fb -l "9"
wait_for "[(555) 923-4567]"
tmux_ send-keys -t fb IC
tmux_ send-keys -t fb F12
wait_until "the second checkpoint" 5 sh -c "[ \$(grep -c '^check F12 ' '$session') -eq 2 ]"
tmux_ send-keys -t fb Escape
check_prompt "Esc" 0
check_modes "esc"

[ "$(head -n 1 "$session")" = "fieldbox session 1" ] || fail "the recording begins: $(head -n 1 "$session")"
[ "$(tail -n 1 "$session")" = "end" ] || fail "the recording ends: $(tail -n 1 "$session")"
for line in "size 80 25" "key A 41 1E" "key Enter 0D 1C" "key Esc 1B 01" "key Ins 00 52" "press left" "release left" \
  "move 200 48" "check end 80x25 mode 3 cursor 7 20 0607"; do
  recorded "$line" || fail "the recording lacks the line '$line'"
done
grep -q '^key F12' "$session" && fail "F12 went to the program"
[ "$(grep -c '^check ' "$session")" -eq 3 ] || fail "the recording holds $(grep -c '^check ' "$session") checkpoints, not 3"
grep -qF '|  │  Telephone    [(555) 123-4567]' "$session" || fail "the first checkpoint lacks the telephone field"

# --- replayed with no terminal ---------------------------------------------
replay FIELDBOX_REPLAY="$session" "$entry"
[ "$status" -eq 0 ] || { fail "the replay ended with status $status"; cat "$work/err" >&2; }
grep -q "3 of 3 checkpoints equal" "$work/err" || fail "the replay said: $(cat "$work/err")"
grep -q "was made by" "$work/err" && fail "the form's own replay warned: $(cat "$work/err")"
[ -s "$work/out" ] && fail "the replay wrote to standard output"

# --- a build with one label changed: the replay names the cell -------------
replay FIELDBOX_REPLAY="$session" "$changed"
[ "$status" -eq 1 ] || fail "the changed build's replay ended with status $status, not 1"
check_line=$(grep -n '^check F12 ' "$session" | head -n 1 | cut -d: -f1)
grep -qF "checkpoint 1 (F12, line $check_line) differs at row 7, column 6: expected \"T\" (54) on 1F, got \"P\" (50) on 1F" \
  "$work/err" || { fail "the changed build's replay did not name the cell"; cat "$work/err" >&2; }
grep -qF 'actual row 7:   |  │  Phone        [(555) 123-4567]' "$work/err" || fail "no row shown: $(cat "$work/err")"
if [ "$pictures" = pictures ]; then
  grep -qF "pictures: $session.check1.expected.png, $session.check1.actual.png" "$work/err" ||
    fail "no pictures named: $(cat "$work/err")"
  for picture in "$session".check{1,2,3}.{expected,actual}.png; do
    [ "$(head -c 8 "$picture" 2>/dev/null | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] ||
      fail "$picture is no PNG"
  done
fi

# --- the change taken: the rewritten recording passes the changed build ----
cp "$session" "$work/changed.session"
replay FIELDBOX_REPLAY="$work/changed.session" FIELDBOX_REPLAY_UPDATE=1 "$changed"
[ "$status" -eq 0 ] || fail "the update ended with status $status: $(cat "$work/err")"
grep -q "3 of its 3 checkpoints changed" "$work/err" || fail "the update said: $(cat "$work/err")"
replay FIELDBOX_REPLAY="$work/changed.session" "$changed"
[ "$status" -eq 0 ] || fail "the updated recording fails the changed build: $(cat "$work/err")"
replay FIELDBOX_REPLAY="$work/changed.session" "$entry"
[ "$status" -eq 1 ] || fail "the updated recording passes the unchanged build"
[ "$(diff "$session" "$work/changed.session" | grep -c '^[<>] [^|:]')" -eq 0 ] ||
  fail "the update changed more than checkpoint rows"

# --- watched in the pane, at the recorded pace -----------------------------
watch_started=$(date +%s%N)
tmux_ send-keys -t fb "clear; FIELDBOX_FRONTEND=terminal FIELDBOX_REPLAY_PACE=recorded FIELDBOX_REPLAY=$session $entry 2>$work/watched; echo EXIT=\$?" Enter
wait_for "Stored as:" 10
wait_for "[Ada Lovelace__________________]" 10
wait_for "[(555) 123-4567]" 20
wait_for 'Amount      "_123450"' 30
check_prompt "watched replay" 0
grep -q "3 of 3 checkpoints equal" "$work/watched" || fail "the watched replay said: $(cat "$work/watched")"
# It took at least the three pauses of the recording.
watched_ms=$((($(date +%s%N) - watch_started) / 1000000))
[ "$watched_ms" -ge 2400 ] || fail "the replay at the recorded pace took $watched_ms ms, less than its pauses"

# --- a C program with no front-end code, the same way ----------------------
tmux_ send-keys -t fb "clear; FIELDBOX_RECORD=$work/c.session $cprogram $work/c.result; echo EXIT=\$?" Enter
wait_for "Type a name, Enter to end" 10
tmux_ send-keys -t fb -l "smith"
wait_for "SMITH"
tmux_ send-keys -t fb BSpace
tmux_ send-keys -t fb -l "y"
wait_for "SMITY"
tmux_ send-keys -t fb Enter
check_prompt "C program" 0
grep -qx 'exit 0 asked 1 field \[SMITY\]' "$work/c.result" || fail "the C program got: $(cat "$work/c.result")"
replay FIELDBOX_REPLAY="$work/c.session" "$cprogram" "$work/c.replayed"
[ "$status" -eq 0 ] || fail "the C program's replay ended with status $status: $(cat "$work/err")"
cmp -s "$work/c.result" "$work/c.replayed" || fail "the replayed C program got: $(cat "$work/c.replayed")"
grep -q "1 of 1 checkpoints equal" "$work/err" || fail "the C replay said: $(cat "$work/err")"

# --- another program's recording: said first, with both names --------------
replay FIELDBOX_REPLAY="$session" "$cprogram" "$work/c.other"
grep -qF "the recording $session was made by fieldbox-entry, and this program is $(basename "$cprogram")" \
  "$work/err" || fail "a replay of the form's recording by the C program did not say so: $(head -c 400 "$work/err")"

if [ -n "${RECORD_TEST_KEEP:-}" ]; then
  cp "$session" "$RECORD_TEST_KEEP/entry.session"
  cp "$work/c.session" "$RECORD_TEST_KEEP/c_program.session"
fi
finish "tmux record and replay test"
