# s390x Linux, with Debian's g++-s390x-linux-gnu and qemu-user.
set(TALLYMAP_CROSS_ARCH s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
