#!/usr/bin/env bash
# Builds and runs programs outside the project against an installed
# fieldbox, as a user would: once from `cmake --install` into a scratch
# prefix, and once from the Debian package unpacked into a scratch root
# (dpkg-deb -x, so nothing is installed on the system). The package is the
# one given, or one that CPack makes from the build.
#
# Each time, C and C++ programs are built through the CMake package (static
# and shared) and through pkg-config (shared, its --static flags, and those
# flags with the archive), and run with no environment at all: the shared
# library is found through the run path the package gives. Then what the
# shared library exports is checked.
#   check.sh BUILD [PACKAGE.deb]
set -euo pipefail
build="$1"
deb="${2:-}"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

run() { env -i "$1" || { echo "FAIL: $2: $(basename "$1")" >&2; exit 1; }; }

# The programs against one prefix, with the library folder taken from
# wherever the install put it (lib, or lib/x86_64-linux-gnu under /usr).
consume() {
  local prefix="$1" name="$2" lib out
  lib="$(dirname "$(find "$prefix" -name libfieldbox.so -print -quit)")"
  out="$work/$name"
  cmake -S "$here" -B "$out/cmake" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
  cmake --build "$out/cmake" >/dev/null
  for p in consumer_cpp_static consumer_cpp_shared consumer_c_static consumer_c_shared; do
    run "$out/cmake/$p" "$name, CMake package"
  done

  pc() { PKG_CONFIG_PATH="$lib/pkgconfig" pkg-config "$@" fieldbox; }
  cc -std=c11 "$here/consumer.c" $(pc --cflags --libs) -o "$out/c_pkgconfig"
  c++ -std=c++20 "$here/consumer.cpp" $(pc --cflags --libs) -o "$out/cpp_pkgconfig"
  cc -std=c11 "$here/consumer.c" $(pc --cflags --static --libs) -o "$out/c_pkgconfig_static_flags"
  # The --static flags are complete: with the archive in place of the
  # shared library the program links and runs on them alone.
  cc -std=c11 "$here/consumer.c" $(pc --cflags --static --libs | sed 's/-lfieldbox\b/-l:libfieldbox.a/') \
    -o "$out/c_pkgconfig_archive"
  for p in c_pkgconfig cpp_pkgconfig c_pkgconfig_static_flags c_pkgconfig_archive; do
    run "$out/$p" "$name, pkg-config"
  done
  if ldd "$out/c_pkgconfig_archive" | grep -q libfieldbox; then
    echo "FAIL: $name: the archive link still needs libfieldbox.so" >&2
    exit 1
  fi
  if [[ "$(ldd "$out/cmake/consumer_cpp_shared")" != *"$lib/libfieldbox.so"* ]]; then
    echo "FAIL: $name: the shared program does not load the library from $lib" >&2
    exit 1
  fi
  "$here/exports.sh" "$lib/libfieldbox.so" "$here/../../src/frame/routine_table.cpp"

  # The Python module finds the library of its own prefix, with no
  # environment at all.
  if [ -n "$python" ]; then
    env -i "$python" - "$prefix" <<'PYTHON' || { echo "FAIL: $name: the Python module" >&2; exit 1; }
import sys
from pathlib import Path
prefix = Path(sys.argv[1]).resolve()
sys.path.insert(0, str(prefix / "share/fieldbox/python"))
import fieldbox
assert Path(fieldbox.library_path).resolve().is_relative_to(prefix), fieldbox.library_path
text = fieldbox.BasicString("installed")
fieldbox.CASESTR(text, 1)
assert text.value == "INSTALLED", text.value
PYTHON
  fi
  echo "$name: found and used from $prefix${python:+, Python too}"
}

# The interpreter itself, not a wrapper that needs the environment.
python="$(python3 -c 'import sys; print(sys.executable)' 2>/dev/null || true)"

cmake --install "$build" --prefix "$work/prefix" >/dev/null
consume "$work/prefix" install
# The examples build on their own against the install, as a copy of them
# would.
cmake -S "$here/../../examples" -B "$work/examples" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/examples" >/dev/null
echo "install: the examples build against it"

if [ -z "$deb" ]; then
  if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    exit 1
  fi
  deb="$(find "$work/deb" -maxdepth 1 -name '*.deb' -print -quit)"
fi
dpkg-deb -x "$deb" "$work/root"
consume "$work/root/usr" package
