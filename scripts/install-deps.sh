#!/usr/bin/env bash
# Installs what the build needs from Debian's packages, if it is missing.
set -euo pipefail

need=()
# Installed without their recommendations: console-setup-linux's would bring
# console-setup, which sets up the machine's own console.
bare=()
have_cmd() { command -v "$1" >/dev/null 2>&1; }
have_file() { [ -e "$1" ]; }

have_cmd cmake || need+=(cmake)
have_cmd ninja || need+=(ninja-build)
have_cmd g++ || need+=(g++)
have_file /usr/include/gtest/gtest.h || need+=(libgtest-dev)
have_file /usr/include/gmock/gmock.h || need+=(libgmock-dev)
have_file /usr/include/benchmark/benchmark.h || need+=(libbenchmark-dev)
have_file /usr/include/ncursesw/ncurses.h || need+=(libncurses-dev)
have_cmd tmux || need+=(tmux)
have_cmd pkg-config || need+=(pkg-config)
have_file /usr/include/alsa/asoundlib.h || need+=(libasound2-dev)
# Real terminals on a virtual display for the front end's tests; kitty
# draws through Mesa's software renderer there.
have_cmd Xvfb || need+=(xvfb)
have_cmd xdotool || need+=(xdotool)
have_cmd xclip || need+=(xclip)
have_cmd xterm || need+=(xterm)
have_cmd kitty || need+=(kitty libgl1-mesa-dri)
# The formatter and linter that gate CI, at the version its configs are written for.
have_cmd clang-format-14 || need+=(clang-format-14)
have_cmd clang-tidy-14 || need+=(clang-tidy-14)
# The fuzz harnesses: clang with libFuzzer and the sanitizers' runtimes.
have_cmd clang++-14 || need+=(clang-14)
compgen -G "/usr/lib/llvm-14/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a" >/dev/null || need+=(libclang-rt-14-dev)
# The HTML reference from the headers, and the Debian package's dependencies.
have_cmd doxygen || need+=(doxygen)
have_cmd dpkg-shlibdeps || need+=(dpkg-dev)
# The manual pages of the programs (from their --help), man to read them,
# and lintian, which the package test runs on the Debian package.
have_cmd help2man || need+=(help2man)
have_cmd man || need+=(man-db)
have_cmd lintian || need+=(lintian)
# The window front end, its screenshots and font, and the virtual display
# and input tool its tests drive it with.
have_file /usr/include/SDL2/SDL.h || need+=(libsdl2-dev)
have_file /usr/include/png.h || need+=(libpng-dev)
# The window's fonts: the VGA's own face first, unifont for what it lacks;
# the renderer's tests look at both.
have_file /usr/share/unifont/unifont.hex || need+=(unifont)
have_file /usr/share/consolefonts/Uni2-VGA16.psf.gz || bare+=(console-setup-linux)
have_cmd Xvfb || need+=(xvfb)
have_cmd xdotool || need+=(xdotool)
have_cmd xclip || need+=(xclip)
# The web front end's HTTP and WebSocket (Boost.Beast, header-only), and
# the headless browser and driver its tests look at the page with.
have_file /usr/include/boost/beast.hpp || need+=(libboost-dev)
have_cmd chromium || need+=(chromium)
have_cmd chromedriver || need+=(chromium-driver)
# What scripts/link-cost.sh times start-up and measures peak memory with.
have_cmd hyperfine || need+=(hyperfine)
# GNU time, which the tests read a program's processor time and largest
# size with.
have_file /usr/bin/time || need+=(time)
# fieldbox-serve: crypt(3) of libxcrypt for its sign-in, and Debian's nginx,
# which its tests start on loopback ports in front of two servers (the
# package's own service is not used).
have_file /usr/include/crypt.h || need+=(libcrypt-dev)
have_file /usr/sbin/nginx || need+=(nginx)
# The Python module's tests.
have_cmd python3 || need+=(python3)

if [ ${#need[@]} -eq 0 ] && [ ${#bare[@]} -eq 0 ]; then
  exit 0
fi

all=("${need[@]}" "${bare[@]}")
echo "fieldbox: installing ${all[*]}" >&2
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if have_cmd sudo; then sudo="sudo"; else
    echo "fieldbox: please install as root: apt-get install ${all[*]}" >&2
    exit 1
  fi
fi
$sudo apt-get update -qq
# keyboard-configuration, which console-setup-linux needs, asks debconf
# questions: their defaults are taken. Through env, as sudo clears the
# environment it is given.
apt_install() { $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$@"; }
if [ ${#need[@]} -gt 0 ]; then apt_install "${need[@]}"; fi
if [ ${#bare[@]} -gt 0 ]; then apt_install --no-install-recommends "${bare[@]}"; fi
