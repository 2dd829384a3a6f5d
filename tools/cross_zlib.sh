#!/usr/bin/env bash
# zlib for a cross build, from Debian's own package for the target, laid
# out where the toolchain file looks for it:
#   tools/cross_zlib.sh ARCH DIR      (ARCH: arm64 or s390x)
# leaves DIR/include/zlib.h, DIR/include/zconf.h and DIR/lib/libz.a. The
# package is downloaded and unpacked, not installed: a multiarch install
# needs the target's libc6 at the very version of the host's, which the
# mirror may not have for every processor. Run as root, it makes the
# architecture known to dpkg first when it is not.
set -euo pipefail
arch=$1
dir=$(realpath -m "$2")
if ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
  dpkg --add-architecture "$arch"
  apt-get update -qq
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && apt-get download "zlib1g-dev:$arch" >/dev/null 2>&1)
dpkg-deb -x "$work"/zlib1g-dev_*_"$arch".deb "$work/root"
mkdir -p "$dir/include" "$dir/lib"
cp "$work/root/usr/include/zlib.h" "$work/root/usr/include/zconf.h" "$dir/include/"
cp "$work"/root/usr/lib/*-linux-gnu/libz.a "$dir/lib/"
echo "zlib for $arch in $dir"
