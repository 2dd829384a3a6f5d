# aarch64 Linux, with Debian's g++-aarch64-linux-gnu and qemu-user.
set(TALLYMAP_CROSS_ARCH aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
