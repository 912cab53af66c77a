#!/usr/bin/env bash
# The README's test command on a copy of this checkout, with HOME and the
# XDG folders empty, as on a new machine: run by a user of its own
# (fieldbox-ci, made here if missing) when this runs as root, as CI does,
# so that nothing of root's, and nothing another user left in /tmp, helps
# or hinders it.
set -euo pipefail
cd "$(dirname "$0")/.."
user=fieldbox-ci
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
mkdir -p "$scratch/home" "$scratch/cache" "$scratch/src"
# The sources as they stand, without what was built from them.
tar --exclude=./build -cf - . | tar -xf - -C "$scratch/src"
run=(env -u XDG_RUNTIME_DIR -u XDG_DATA_HOME HOME="$scratch/home" XDG_CACHE_HOME="$scratch/cache"
  XDG_CONFIG_HOME="$scratch/home/.config" bash -c 'cd "$0" && ./build.sh test' "$scratch/src")
if [ "$(id -u)" -eq 0 ]; then
  id -u "$user" >/dev/null 2>&1 || useradd --create-home --shell /bin/bash "$user"
  chown -R "$user:" "$scratch"
  echo "fieldbox: the tests as $user, with an empty home, in $scratch/src"
  runuser -u "$user" -- "${run[@]}"
else
  echo "fieldbox: the tests with an empty home, in $scratch/src"
  "${run[@]}"
fi
