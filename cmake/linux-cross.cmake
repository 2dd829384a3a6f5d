# Cross-building for Linux on another processor with Debian's cross
# compilers (g++-<arch>-linux-gnu). The file that includes this one sets
# TALLYMAP_CROSS_ARCH. Programs built here run under qemu-user, which CTest
# uses to run the tests.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${TALLYMAP_CROSS_ARCH})
set(CMAKE_C_COMPILER ${TALLYMAP_CROSS_ARCH}-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER ${TALLYMAP_CROSS_ARCH}-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${TALLYMAP_CROSS_ARCH}-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${TALLYMAP_CROSS_ARCH} -L /usr/${TALLYMAP_CROSS_ARCH}-linux-gnu)
# zlib for the target, as tools/cross_zlib.sh lays it out:
# -DTALLYMAP_CROSS_ZLIB=DIR.
if(TALLYMAP_CROSS_ZLIB)
  list(APPEND CMAKE_FIND_ROOT_PATH ${TALLYMAP_CROSS_ZLIB})
endif()
