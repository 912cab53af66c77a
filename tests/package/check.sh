#!/usr/bin/env bash
# Builds and runs programs outside the project against an installed
# fieldbox: once from `cmake --install` into a scratch prefix, and once
# from the Debian package unpacked into a scratch root (dpkg-deb -x, so
# nothing is installed on the system). The package is the one given, or one
# that CPack makes from the build.
#   check.sh BUILD [PACKAGE.deb]
set -euo pipefail
build="$1"
deb="${2:-}"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The programs against one prefix, through the CMake package and through
# pkg-config, with the library folder taken from wherever the install put it
# (lib, or lib/x86_64-linux-gnu under /usr).
consume() {
  local prefix="$1" name="$2" lib loaded
  lib="$(dirname "$(find "$prefix" -name libfieldbox.so -print -quit)")"
  PKG_CONFIG_PATH="$lib/pkgconfig" cmake -S "$here" -B "$work/$name" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
  cmake --build "$work/$name" >/dev/null
  export LD_LIBRARY_PATH="$lib"
  for p in consumer_static consumer_shared consumer_console consumer_testing consumer_c consumer_pkgconfig; do
    "$work/$name/$p"
  done
  loaded="$(ldd "$work/$name/consumer_shared")"
  if [[ "$loaded" != *"$lib/libfieldbox.so"* ]]; then
    echo "$name: consumer_shared does not load the library from $lib" >&2
    exit 1
  fi
  unset LD_LIBRARY_PATH
  echo "$name: found and used from $prefix"
}

cmake --install "$build" --prefix "$work/prefix" >/dev/null
consume "$work/prefix" install

if [ -z "$deb" ]; then
  if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    exit 1
  fi
  deb="$(find "$work/deb" -maxdepth 1 -name '*.deb' -print -quit)"
fi
dpkg-deb -x "$deb" "$work/root"
consume "$work/root/usr" package
