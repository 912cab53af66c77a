#!/usr/bin/env bash
# Installs the build into a scratch prefix, then builds programs against it
# as a user would, through the CMake package (static and shared) and through
# pkg-config (shared, and --static), and runs each with no environment set:
# the shared library is found through the run path the package gives.
# Then checks what the shared library exports.
set -euo pipefail
build="$1"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
libdir=$(dirname "$(find "$prefix" -name 'libfieldbox.so' | head -n 1)")

cmake -S "$here" -B "$work/build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/build" >/dev/null
for p in consumer_cpp_static consumer_cpp_shared consumer_c_static consumer_c_shared; do
  env -i "$work/build/$p" || { echo "FAIL: $p (CMake package)" >&2; exit 1; }
done

pc() { PKG_CONFIG_PATH="$libdir/pkgconfig" pkg-config "$@" fieldbox; }
cc -std=c11 "$here/consumer.c" $(pc --cflags --libs) -o "$work/c_pkgconfig"
c++ -std=c++20 "$here/consumer.cpp" $(pc --cflags --libs) -o "$work/cpp_pkgconfig"
cc -std=c11 "$here/consumer.c" $(pc --cflags --static --libs) -o "$work/c_pkgconfig_static_flags"
# The --static flags are complete: with the archive in place of the shared
# library the program links and runs on them alone.
cc -std=c11 "$here/consumer.c" $(pc --cflags --static --libs | sed 's/-lfieldbox\b/-l:libfieldbox.a/') \
  -o "$work/c_pkgconfig_archive"
for p in c_pkgconfig cpp_pkgconfig c_pkgconfig_static_flags c_pkgconfig_archive; do
  env -i "$work/$p" || { echo "FAIL: $p (pkg-config)" >&2; exit 1; }
done
if ldd "$work/c_pkgconfig_archive" | grep -q libfieldbox; then
  echo "FAIL: the archive link still needs libfieldbox.so" >&2
  exit 1
fi

"$here/exports.sh" "$libdir/libfieldbox.so" "$here/../../src/frame/routine_table.cpp"
echo "installed package found and used"
