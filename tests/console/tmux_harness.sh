# What the tmux tests of the programs share: a private tmux server, bounded
# waits on the pane, and the checks that the terminal comes back as it was.
# Sourced with $program (the program under test) and $subject (how a
# failure names it) set.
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
    fail "$label: terminal modes differ after the $subject"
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

# Refuses without a terminal, and writes no escape codes then; --help tells
# how to quit.
check_refuses_without_terminal() {
  local output status
  output=$("$program" 2>"$work/refused" </dev/null)
  status=$?
  [ "$status" -ne 0 ] || fail "the $subject ran with stdout on a pipe"
  [ -z "$output" ] || fail "the $subject wrote to a pipe: $output"
  grep -q "not a terminal" "$work/refused" || fail "no clear message without a terminal"
  "$program" --help | grep -q "Esc quits" || fail "--help says nothing of Esc"
}

# An 80 x 25 pane with a bare shell whose prompt is READY$, and its modes
# kept for check_modes.
start_shell() {
  tmux_ new-session -d -s fb -x 80 -y 25 "env -i HOME=$HOME PATH=$PATH TERM=tmux-256color PS1='READY$ ' bash --norc --noprofile"
  tmux_ send-keys -t fb "stty -a > $work/before; clear" Enter
  sleep 0.3
}

# The closing line and the exit status.
finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)" >&2
    exit 1
  fi
  echo "$1 passed"
}
