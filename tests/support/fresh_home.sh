# Sourced by the tests that start real programs (Xvfb, terminals, tmux, a
# browser): each gets a home and XDG folders of its own, empty, so that every
# run is a first run (no warm shader cache, no settings left by an earlier
# one, nothing of the user's) and two suites never share them.
#
# fresh_home DIR   makes DIR/home, cache, config, data and runtime (0700)
# in_fresh_home DIR COMMAND...   runs COMMAND with HOME and XDG_* there; in
#   a subshell (COMMAND started with &) it takes the subshell's place, so
#   that $! is the program's own process
fresh_home() {
  mkdir -p "$1/home" "$1/cache" "$1/config" "$1/data" "$1/runtime"
  chmod 700 "$1" "$1/runtime"
}
in_fresh_home() {
  local dir=$1
  shift
  fresh_home "$dir"
  local run=
  [ "$BASHPID" != "$$" ] && run=exec
  $run env HOME="$dir/home" XDG_CACHE_HOME="$dir/cache" XDG_CONFIG_HOME="$dir/config" XDG_DATA_HOME="$dir/data" \
    XDG_RUNTIME_DIR="$dir/runtime" "$@"
}
