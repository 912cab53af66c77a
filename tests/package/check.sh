#!/usr/bin/env bash
# Builds and runs programs outside the project against an installed
# fieldbox, as a user would: once from `cmake --install` into a scratch
# prefix, and once from the Debian package unpacked into a scratch root
# (dpkg-deb -x, so nothing is installed on the system). The package is the
# one given, or one that CPack makes from the build.
#
# Each time, C and C++ programs are built through the CMake package (static
# and shared, and a C-only project with each target) and through pkg-config
# (fieldbox, the shared library; fieldbox-static, the archive), and run with
# no environment at all: the shared library is found through the run path
# the package gives. The installed headers must all be in the reference and
# every name the library exports declared in one of them (surface.py). Then
# what the shared library exports is checked, the
# manual pages are read with man, the installed programs run, and the
# examples build from their installed copy. The Python module imports from
# where it is installed.
#
# The package is then installed with dpkg into a scratch root (the system
# under an overlay, in a mount namespace of its own), where python3 imports
# the module with no PYTHONPATH; and, for a package given, lintian checks it.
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
  # A C project with no C++ at all: the archive brings the C++ runtime.
  cmake -S "$here/c_only" -B "$out/c_only" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
  cmake --build "$out/c_only" >/dev/null
  for p in c_only_static c_only_shared; do
    run "$out/c_only/$p" "$name, C-only CMake project"
  done
  linked_alone "$out/c_only/c_only_static" "$name, the C-only project's static target"

  pc() { PKG_CONFIG_PATH="$lib/pkgconfig" pkg-config "$@" fieldbox; }
  cc -std=c11 "$here/consumer.c" $(pc --cflags --libs) -o "$out/c_pkgconfig"
  c++ -std=c++20 "$here/consumer.cpp" $(pc --cflags --libs) -o "$out/cpp_pkgconfig"
  cc -std=c11 "$here/consumer.c" $(pc --cflags --static --libs) -o "$out/c_pkgconfig_static_flags"
  # fieldbox-static links the archive, with or without --static.
  pcs() { PKG_CONFIG_PATH="$lib/pkgconfig" pkg-config "$@" fieldbox-static; }
  cc -std=c11 "$here/consumer.c" $(pcs --cflags --libs) -o "$out/c_pkgconfig_archive"
  cc -std=c11 "$here/consumer.c" $(pcs --cflags --static --libs) -o "$out/c_pkgconfig_archive_static"
  c++ -std=c++20 "$here/consumer.cpp" $(pcs --cflags --libs) -o "$out/cpp_pkgconfig_archive"
  for p in c_pkgconfig cpp_pkgconfig c_pkgconfig_static_flags c_pkgconfig_archive c_pkgconfig_archive_static \
    cpp_pkgconfig_archive; do
    run "$out/$p" "$name, pkg-config"
  done
  for p in c_pkgconfig_archive c_pkgconfig_archive_static cpp_pkgconfig_archive; do
    linked_alone "$out/$p" "$name, pkg-config's fieldbox-static"
  done
  if [[ "$(ldd "$out/cmake/consumer_cpp_shared")" != *"$lib/libfieldbox.so"* ]]; then
    echo "FAIL: $name: the shared program does not load the library from $lib" >&2
    exit 1
  fi
  "$here/exports.sh" "$lib/libfieldbox.so" "$here/../../src/frame/routine_table.cpp"

  # The manual pages, read as a user reads them: each begins with its name
  # and section.
  for page in "3 fieldbox" "3 GETSTRD" "1 fieldbox-entry"; do
    local shown heading
    # shellcheck disable=SC2086
    shown="$(env -i MANPAGER=cat MANWIDTH=80 PATH="$PATH" man -M "$prefix/share/man" $page 2>/dev/null || true)"
    heading="$(tr '[:lower:]' '[:upper:]' <<<"${page#* }")(${page%% *})"
    if [[ "$(head -n 1 <<<"$shown")" != "$heading"* ]]; then
      echo "FAIL: $name: man -M $prefix/share/man $page shows no page: $(head -n 1 <<<"$shown")" >&2
      exit 1
    fi
  done
  # The programs, from the prefix's bin.
  for program in demo entry dir sound print screen-sample; do
    [[ "$(env -i "$prefix/bin/fieldbox-$program" --version)" == "fieldbox-$program "* ]] ||
      { echo "FAIL: $name: fieldbox-$program --version" >&2; exit 1; }
  done
  [ -n "$(env -i "$prefix/bin/fieldbox-print")" ] || { echo "FAIL: $name: fieldbox-print prints nothing" >&2; exit 1; }
  # The examples build from their installed copy, as a copy of them would.
  cmake -S "$prefix/share/doc/fieldbox/examples" -B "$out/examples" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
  cmake --build "$out/examples" >/dev/null

  # The Python module finds the library of its own prefix, with no
  # environment at all but the folder it is installed in.
  module="$(find "$prefix" -name fieldbox.py -print -quit)"
  if [ -n "$python" ]; then
    env -i "$python" - "$prefix" "$(dirname "$module")" <<'PYTHON' || { echo "FAIL: $name: the Python module" >&2; exit 1; }
import sys
from pathlib import Path
prefix = Path(sys.argv[1]).resolve()
sys.path.insert(0, sys.argv[2])
import fieldbox
assert Path(fieldbox.library_path).resolve().is_relative_to(prefix), fieldbox.library_path
text = fieldbox.BasicString("installed")
fieldbox.CASESTR(text, 1)
assert text.value == "INSTALLED", text.value
PYTHON
  fi
  echo "$name: found and used from $prefix${python:+, Python too}; its pages, programs and examples"
}

# A program linked with the archive needs no libfieldbox.so.
linked_alone() {
  if ldd "$1" | grep -q libfieldbox; then
    echo "FAIL: $2: $(basename "$1") still needs libfieldbox.so" >&2
    exit 1
  fi
}

# The package installed with dpkg into a root of its own: the system as it
# is, under an overlay whose changes go to a scratch folder, in a mount
# namespace that ends with the check. There Debian's python3 imports the
# module with no PYTHONPATH, and the programs are on the PATH.
installed_root() {
  local deb="$1" base="$work/root-overlay"
  # A mount namespace and an overlay of / need root: an unprivileged run of
  # the suite checks the rest, and CI's package step, as root, this too.
  if ! unshare --mount true 2>/dev/null; then
    echo "package: not installed with dpkg in a scratch root: that needs root (unshare --mount)"
    return 0
  fi
  mkdir -p "$base"
  unshare --mount --propagation private bash -s "$base" "$deb" <<'ROOT'
set -euo pipefail
base="$1"
deb="$2"
mount -t tmpfs tmpfs "$base"
mkdir "$base/upper" "$base/work" "$base/root"
mount -t overlay overlay -o "lowerdir=/,upperdir=$base/upper,workdir=$base/work" "$base/root"
mount --rbind /dev "$base/root/dev"
mount -t proc proc "$base/root/proc"
cp "$deb" "$base/root/fieldbox.deb"
chroot "$base/root" dpkg -i /fieldbox.deb >/dev/null
chroot "$base/root" env -i /usr/bin/python3 -c 'import fieldbox; print(fieldbox.__version__)' ||
  { echo "FAIL: package: python3 -c 'import fieldbox' in the root where it is installed" >&2; exit 1; }
chroot "$base/root" env -i PATH=/usr/bin:/bin fieldbox-print --version >/dev/null ||
  { echo "FAIL: package: fieldbox-print on the PATH of the root" >&2; exit 1; }
ROOT
  echo "package: installed with dpkg in a scratch root; python3 imports fieldbox with no PYTHONPATH"
}

# The interpreter itself, not a wrapper that needs the environment.
python="$(python3 -c 'import sys; print(sys.executable)' 2>/dev/null || true)"

cmake --install "$build" --prefix "$work/prefix" >/dev/null
consume "$work/prefix" install
# What is installed is what a program calls, and all of it documented.
python3 "$here/surface.py" "$work/prefix"

if [ -z "$deb" ]; then
  if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    exit 1
  fi
  deb="$(find "$work/deb" -maxdepth 1 -name '*.deb' -print -quit)"
fi
dpkg-deb -x "$deb" "$work/root"
consume "$work/root/usr" package
installed_root "$(realpath "$deb")"
# lintian on the package that is shipped; one CPack makes from a debug
# build is not one.
if [ -n "${2:-}" ]; then
  echo "lintian $(basename "$deb"):"
  lintian --fail-on error,warning --info "$deb"
  echo "lintian: no error, no warning"
fi
