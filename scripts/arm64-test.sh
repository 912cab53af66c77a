#!/usr/bin/env bash
# The library and its unit tests built for 64-bit ARM with Debian's cross
# compiler, and the tests that need no terminal, display or browser run
# under qemu's user mode, each through ctest. GoogleTest is built for ARM
# from Debian's sources (/usr/src/googletest) first, once.
#   scripts/arm64-test.sh [BUILD_DIR]   (default build/arm64)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/arm64-deps.sh
build=${1:-build/arm64}
mkdir -p "$build"
build=$(cd "$build" && pwd)
prefix=$build/arm-prefix
toolchain=$PWD/cmake/toolchains/aarch64-linux-gnu.cmake
jobs=${FIELDBOX_ARM_JOBS:-$(nproc)}

if [ ! -f "$prefix/lib/cmake/GTest/GTestConfig.cmake" ]; then
  cmake -S /usr/src/googletest -B "$build/googletest" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
  cmake --build "$build/googletest" -j "$jobs" >/dev/null
  cmake --install "$build/googletest" >/dev/null
fi

# The subsystems whose tests run on the emulated PC alone. ARM has the
# 16-byte loops only, so the runs with the width capped are not repeated.
folders=(frame emulated screen picture editor keyboard mouse disk text sound machine)
targets=()
for f in "${folders[@]}"; do targets+=("test_$f"); done
regex="^($(IFS="|"; echo "${folders[*]}"))\$"

FIELDBOX_ARM_PREFIX=$prefix cmake -S . -B "$build/fieldbox" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFIELDBOX_WERROR="${FIELDBOX_WERROR:-OFF}" -DFIELDBOX_BENCH=OFF \
  -DFIELDBOX_APPS=OFF -DFIELDBOX_DOCS=OFF -DCMAKE_PREFIX_PATH="$prefix" >"$build/configure.log"
cmake --build "$build/fieldbox" -j "$jobs" --target fieldbox fieldbox_shared "${targets[@]}"
aarch64-linux-gnu-readelf -h "$build/fieldbox/tests/test_text" | grep -E 'Class|Machine'
ctest --test-dir "$build/fieldbox" -R "$regex" -j "$jobs" --output-on-failure
