# What the tmux tests of the programs share: a private tmux server, bounded
# waits on the pane, and the checks that the terminal comes back as it was.
# Sourced with $program (the program under test) and $subject (how a
# failure names it) set.
# shellcheck source=tests/support/fresh_home.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/fresh_home.sh"
work=$(mktemp -d)
fresh_home "$work/shell"
socket="$work/tmux.sock"
tmux_() { tmux -S "$socket" -f /dev/null "$@"; }
cleanup() { tmux_ kill-server >/dev/null 2>&1; rm -rf "$work"; }
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
screen() { tmux_ capture-pane -p -t fb "$@"; }

# Waits up to $2 seconds for the command "${@:3}" to succeed; on a timeout
# says that $1 never came and shows the pane.
wait_until() {
  local what=$1 limit=$2 waited=0
  shift 2
  until "$@"; do
    sleep 0.1
    waited=$((waited + 1))
    if [ "$waited" -ge $((limit * 10)) ]; then
      fail "timed out waiting for $what"
      screen >&2
      return 1
    fi
  done
}

shows() { screen | grep -qF -- "$1"; }

# Waits up to $2 seconds (default 5) for the pane to show the text $1. A
# command typed into the shell is on the pane before it runs: to wait for
# its completion, wait for text that only its output holds.
wait_for() { wait_until "'$1'" "${2:-5}" shows "$1"; }

# The pane's modes before and after a run must be the same.
check_modes() {
  local label=$1
  # printf puts the label into the marker, so the typed line never shows it.
  tmux_ send-keys -t fb "clear; stty -a > $work/after-$label; printf 'MODES-%s-DONE\\n' $label" Enter
  wait_for "MODES-$label-DONE" || return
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
  wait_until "the exit status $status and then the prompt" 10 ended_with_prompt "$status" || return
  local text
  text=$(screen)
  if printf '%s\n' "$text" | grep -qE '\^\[|\[<[0-9]|[0-9];[0-9]+R|\[\?[0-9]'; then
    fail "$label: stray input reached the shell"
    printf '%s\n' "$text" >&2
  fi
}

# The pane shows EXIT=$1 and, on its last line, the prompt and nothing else:
# the shell has printed the status and is ready. (The typed command line
# holds "EXIT=$?", never a number.)
ended_with_prompt() {
  local text last
  text=$(screen)
  printf '%s\n' "$text" | grep -qF "EXIT=$1" || return
  last=$(printf '%s\n' "$text" | grep -v '^$' | tail -n 1)
  [ "$last" = 'READY$' ]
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

# An 80 x 25 pane with a bare shell whose prompt is READY$ in a UTF-8
# locale, and its modes kept for check_modes.
start_shell() {
  tmux_ new-session -d -s fb -x 80 -y 25 \
    "env -i HOME=$work/shell/home XDG_CACHE_HOME=$work/shell/cache XDG_CONFIG_HOME=$work/shell/config XDG_RUNTIME_DIR=$work/shell/runtime PATH=$PATH TERM=tmux-256color LANG=C.UTF-8 PS1='READY$ ' bash --norc --noprofile"
  tmux_ send-keys -t fb "stty -a > $work/before; clear" Enter
  wait_until "the shell's modes to be kept" 10 shell_cleared
}

# The modes are written and the screen cleared after them: the typed line
# that wrote them is gone.
shell_cleared() { [ -s "$work/before" ] && ! shows "stty"; }

# The closing line and the exit status.
finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)" >&2
    exit 1
  fi
  echo "$1 passed"
}
