#!/usr/bin/env bash
# The front end in real terminals: xterm and kitty on a virtual X display
# of their own, each running the lock report program. Caps Lock and Num
# Lock are pressed and released through XTEST, as a keyboard would, and the
# indicators are read back from the program's screen, each lock turned on
# and off again; then Alt+a and a keypad key, and Esc to quit. kitty runs
# on Mesa's software renderer and must log no parse error (a mode sent that
# it does not know). Every wait is bounded; a missing package skips the
# test with a message (exit 77).
set -u
program=${1:?usage: x_terminals_test.sh path/to/console_lock_report}

for tool in Xvfb xdotool xterm kitty; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed (scripts/install-deps.sh installs it)"
    exit 77
  fi
done

# shellcheck source=tests/support/fresh_home.sh
. "$(dirname "$0")/../support/fresh_home.sh"
work=$(mktemp -d)
xvfb_pid=
terminal_pid=
cleanup() {
  [ -n "$terminal_pid" ] && kill "$terminal_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  [ -n "${KEEP:-}" ] && echo "kept $work" || rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Waits up to $2 seconds for "${@:3}" to succeed; says what never came.
wait_until() {
  local what=$1 limit=$2 waited=0
  shift 2
  until "$@"; do
    sleep 0.1
    waited=$((waited + 1))
    if [ "$waited" -ge $((limit * 10)) ]; then
      fail "timed out waiting for $what"
      tail -n 5 "$report" >&2
      return 1
    fi
  done
}

# A display of its own: Xvfb picks a free number and writes it once ready.
in_fresh_home "$work/xvfb" Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
display_ready() { [ -s "$work/display" ]; }
report=$work/none
wait_until "the virtual display" 10 display_ready || exit 1
export DISPLAY=":$(head -n 1 "$work/display")"
unset WAYLAND_DISPLAY TMUX STY

indicators() { grep '^screen' "$report" | tail -n 1; }
lit() { indicators | grep -qw "$1"; }
unlit() { ! indicators | grep -qw "$1"; }
reported() { grep -qx "$1" "$report"; }
# A key to the terminal's window, given the focus again first: with no
# window manager on the display, nothing holds the focus where it was put.
press() {
  xdotool windowfocus --sync "$window" 2>/dev/null
  xdotool key "$1"
}

# Presses and releases a lock key and waits for its indicator to turn,
# then again for it to turn back. Whether a lock starts on is the
# display's business (another program may have left it on).
toggle_lock() {
  local key=$1 word=$2 first=lit then=unlit
  lit "$word" && first=unlit then=lit
  press "$key"
  wait_until "$word $first after $key in $name" 10 $first "$word" || return
  press "$key"
  wait_until "$word $then after $key again in $name" 10 $then "$word"
}

# Runs the program in terminal $1 (started by "${@:2}"), presses the lock
# keys and then the keys listed in $keys with the report lines they must
# give, and quits with Esc.
run_in() {
  name=$1
  shift
  report=$work/$name.report
  : >"$report"
  "$@" &
  terminal_pid=$!
  wait_until "the program in $name" 30 reported ready || return
  wait_until "the first screen in $name" 10 grep -q '^screen' "$report" || return
  window=$(xdotool search --sync --onlyvisible --class "$name" | head -n 1)
  # A first key, which kitty reports with the locks as they are.
  press F1
  wait_until "F1 in $name" 10 reported "key 00 3B" || return
  toggle_lock Caps_Lock CAPS
  toggle_lock Num_Lock NUM
  local step
  for step in "${keys[@]}"; do
    local key=${step%%=*} want=${step#*=}
    press "$key"
    case $want in
      lit\ * | unlit\ *) wait_until "$want after $key in $name" 10 ${want% *} "${want#* }" ;;
      *) wait_until "'$want' after $key in $name" 10 reported "$want" ;;
    esac
  done
  press Escape
  wait_until "the program to end in $name" 10 reported done
  local waited=0
  while kill -0 "$terminal_pid" 2>/dev/null && [ "$waited" -lt 50 ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  kill "$terminal_pid" 2>/dev/null
  wait "$terminal_pid" 2>/dev/null
  terminal_pid=
}

# Keys are pressed by name, and the keypad's by key number, as a keyboard
# sends them whatever Num Lock says (xdotool would turn Num Lock on itself
# to type a keypad symbol): 79 is the keypad's 7 and Home, 84 its 5, 86 its
# +, 104 its Enter.
#
# xterm as installed, whose default settings send Alt+a as a character of
# its own unless asked for ESC a, and report no lock keys: the locks come
# from the display's lights. In application keypad mode its keypad's + and
# Enter come as the keypad's; its digits with Num Lock come as plain digits,
# the top row's.
keys=("alt+a=key 00 1E" "86=key 2B 4E" "104=key 0D 1C" "Num_Lock=lit NUM" "84=key 35 06" "Num_Lock=unlit NUM"
  "79=key 00 47")
run_in xterm in_fresh_home "$work/xterm" env LANG=C.UTF-8 xterm -geometry 80x25+0+0 -e "$program" "$work/xterm.report"

# kitty reports every key, the locks with them and the keypad's keys as
# its own: Num Lock's 5 is the keypad's, and without Num Lock the key is
# the keypad's centre.
keys=("alt+a=key 00 1E" "Num_Lock=lit NUM" "84=key 35 4C" "86=key 2B 4E" "Num_Lock=unlit NUM" "79=key 00 47"
  "84=key 00 4C")
# With a home of its own kitty finds no shader cache: each run builds its
# shaders again, slowly, as on a new machine.
start_kitty() {
  in_fresh_home "$work/kitty" env LIBGL_ALWAYS_SOFTWARE=1 LANG=C.UTF-8 kitty --config NONE -o font_size=9 \
    -o initial_window_width=80c -o initial_window_height=25c "$program" "$work/kitty.report" 2>"$work/kitty.log"
}
run_in kitty start_kitty
if grep -q "PARSE ERROR" "$work/kitty.log"; then
  fail "kitty logged parse errors"
  grep "PARSE ERROR" "$work/kitty.log" >&2
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "x terminals test passed"
