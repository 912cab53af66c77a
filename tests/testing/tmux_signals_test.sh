#!/usr/bin/env bash
# A recording that a signal ends. The C program with no front-end code runs
# in a tmux pane with FIELDBOX_RECORD set; 22 keys are typed, each found in
# the recording as it comes, and the program is ended by SIGTERM, SIGHUP
# or SIGINT (Ctrl+C in the pane). The terminal comes back as it was, the
# recording is for its owner alone and ends with "end by" the signal, and
# its replay gives every step and ends the program by the same signal.
#   tmux_signals_test.sh C_PROGRAM
set -u
program=${1:?usage: tmux_signals_test.sh C_PROGRAM}
subject="recorded program"
# shellcheck source=tests/console/tmux_harness.sh
. "$(dirname "$0")/../console/tmux_harness.sh"

keys_in() { [ "$(grep -c '^key ' "$1")" -eq "$2" ]; }
steps_in() { grep -cE '^(key|flags|move|press|release|size) ' "$1"; }

# The program under a shell that outlives a Ctrl+C (its trap is reset in
# the program, which gets the default action) and says its status; the
# program's pid is kept for the signal.
cat >"$work/run.sh" <<'WRAPPER'
trap : INT
sh -c 'echo $$ >"$0"; exec env FIELDBOX_RECORD="$1" "$2" "$3"' "$@"
echo "EXIT=$?"
WRAPPER

start_shell
for ending in TERM HUP INT; do
  session="$work/$ending.session"
  number=$(kill -l "$ending")
  tmux_ send-keys -t fb "clear; bash $work/run.sh $work/pid $session $program $work/result" Enter
  wait_for "Type a name, Enter to end" 10 || continue
  tmux_ send-keys -t fb -l "abcdefghijk"
  wait_until "11 keys in the recording ($ending)" 10 keys_in "$session" 11
  tmux_ send-keys -t fb -l "lmnopqrstuv"
  wait_until "22 keys in the recording ($ending)" 10 keys_in "$session" 22
  case $ending in
    INT) tmux_ send-keys -t fb C-c ;;
    *) kill "-$ending" "$(cat "$work/pid")" ;;
  esac
  check_prompt "SIG$ending" $((128 + number))
  check_modes "$ending"

  [ "$(tail -n 1 "$session")" = "end by SIG$ending" ] || fail "the recording ends: $(tail -n 1 "$session")"
  [ "$(stat -c %a "$session")" = 600 ] || fail "the recording's mode is $(stat -c %a "$session"), not 600"
  keys_in "$session" 22 || fail "the recording holds $(grep -c '^key ' "$session") keys, not 22"
  steps=$(steps_in "$session")

  # In a shell of its own, which says nothing of the signal that ends it.
  status=$( (timeout 30 env -u FIELDBOX_FRONTEND FIELDBOX_REPLAY="$session" "$program" "$work/replayed" \
    </dev/null >/dev/null 2>"$work/err") 2>/dev/null; echo $?)
  [ "$status" -eq $((128 + number)) ] || fail "the replay of SIG$ending ended with status $status: $(cat "$work/err")"
  grep -qF "replayed $session: $steps steps; 0 of 0 checkpoints equal; it ends by SIG$ending, as the recorded program did" \
    "$work/err" || fail "the replay of SIG$ending said: $(cat "$work/err")"
done
finish "tmux signals test"
