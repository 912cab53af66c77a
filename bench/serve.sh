#!/usr/bin/env bash
# fieldbox-serve beside Debian's shellinabox, run by hand (it takes a few
# minutes and starts hundreds of processes):
#   bench/serve.sh [OLD_ENTRY] [--people N] ...
# Builds the release programs, fetches shellinaboxd from Debian's archive
# into the build folder (unpacked there, not installed: no service is
# started), and runs bench/serve_bench.py. OLD_ENTRY, a fieldbox-entry
# built from an earlier commit, adds its idle cost for comparison.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target fieldbox-serve fieldbox-entry
tools=build/release/bench-tools
if [ ! -x "$tools/usr/bin/shellinaboxd" ]; then
  mkdir -p "$tools"
  (cd "$tools" && apt-get download shellinabox && dpkg-deb -x shellinabox_*.deb .)
fi
ulimit -n 8192 2>/dev/null || true
exec python3 bench/serve_bench.py build/release/apps/serve/fieldbox-serve build/release/apps/fieldbox-entry \
  "$tools/usr/bin/shellinaboxd" "$@"
