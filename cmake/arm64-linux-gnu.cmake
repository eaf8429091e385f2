# Cross-builds for 64-bit Arm Linux (the phones' processor) with Debian's cross compiler, against
# the arm64 builds of the libraries (multiarch: dpkg --add-architecture arm64), and runs the
# programs the build makes (the tests) under qemu's user-mode emulator.
#   cmake -S . -B build/arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/arm64-linux-gnu.cmake
# `make test-arm64` does this; `scripts/install-deps --arm64` installs what it needs.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Libraries and packages' CMake files are the arm64 ones only; programs (pkg-config, qemu) the
# build machine's own. The arm64 libraries live beside the host's, under /usr.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu /usr)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# The arm64 loader and libraries sit where the emulator looks for them by default
# (/lib/ld-linux-aarch64.so.1 and /usr/lib/aarch64-linux-gnu), so no sysroot is named.
find_program(DEEPCAST_QEMU_AARCH64 NAMES qemu-aarch64 qemu-aarch64-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${DEEPCAST_QEMU_AARCH64})
