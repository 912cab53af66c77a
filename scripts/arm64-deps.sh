#!/usr/bin/env bash
# Installs what the 64-bit ARM build and its tests need from Debian's
# packages, if it is missing: the cross compiler, and qemu's user mode to
# run the tests on this machine.
set -euo pipefail

need=()
command -v aarch64-linux-gnu-g++ >/dev/null 2>&1 || need+=(g++-aarch64-linux-gnu)
command -v qemu-aarch64 >/dev/null 2>&1 || need+=(qemu-user)
[ -d /usr/src/googletest ] || need+=(googletest)
command -v ninja >/dev/null 2>&1 || need+=(ninja-build)
command -v cmake >/dev/null 2>&1 || need+=(cmake)
[ ${#need[@]} -eq 0 ] && exit 0

echo "fieldbox: installing ${need[*]}" >&2
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then sudo="sudo"; else
    echo "fieldbox: please install as root: apt-get install ${need[*]}" >&2
    exit 1
  fi
fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${need[@]}"
