# 64-bit ARM with Debian's cross compiler (g++-aarch64-linux-gnu); the
# programs it builds run on this machine through qemu's user mode
# (qemu-user), which ctest calls for each test. Libraries and headers are
# looked for only among the ARM ones, so the parts whose ARM libraries are
# not installed (terminfo, the renderer, the window, the web page) are
# left out, as on any machine without them. FIELDBOX_ARM_PREFIX adds a
# folder of libraries built for ARM (GoogleTest, by scripts/arm64-test.sh).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu $ENV{FIELDBOX_ARM_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/aarch64-linux-gnu)
