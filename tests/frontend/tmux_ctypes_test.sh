#!/usr/bin/env bash
# A Python ctypes program against the installed shared library, in a tmux
# pane: routines called, a field shown, typed into and handed back, the
# terminal put back.
set -u
build=${1:?usage: tmux_ctypes_test.sh BUILD_DIR}
subject="Python program"
# shellcheck source=tests/console/tmux_harness.sh
. "$(dirname "$0")/../console/tmux_harness.sh"
script="$(cd "$(dirname "$0")" && pwd)/ctypes_field.py"
cmake --install "$build" --prefix "$work/prefix" >/dev/null
library=$(find "$work/prefix" -name 'libfieldbox.so' | head -n 1)

start_shell
tmux_ send-keys -t fb "python3 $script $library $work/result; echo EXIT=\$?" Enter
wait_for "HELLO FROM PYTHON" 15
wait_for "one thousand two hundred and thirty-four"
wait_for "City:"
tmux_ send-keys -t fb -l "Leeds"
wait_for "Leeds"
tmux_ send-keys -t fb Enter
check_prompt "edit" 0
grep -qx 'exit 0 field \[Leeds\] words \[one thousand two hundred and thirty-four\]' "$work/result" ||
  fail "the program got: $(cat "$work/result" 2>&1)"
check_modes "edit"
finish "Python ctypes program in tmux"
