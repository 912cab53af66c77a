#!/usr/bin/env bash
# Installs the build into a scratch prefix and builds and runs programs that
# find it there.
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
export PKG_CONFIG_PATH="$work/prefix/lib/pkgconfig"
cmake -S "$(dirname "$0")" -B "$work/build" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/build" >/dev/null
export LD_LIBRARY_PATH="$work/prefix/lib"
for p in consumer_static consumer_shared consumer_console consumer_testing consumer_c consumer_pkgconfig; do
  "$work/build/$p"
done
echo "installed package found and used"
