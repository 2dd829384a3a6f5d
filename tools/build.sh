#!/usr/bin/env bash
# The tool, from nothing: installs zlib1g-dev, which the tool reads
# archives with, when it is missing (as root; any other user is told, and
# the tool is built without archives), then builds the tool alone.
#   tools/build.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
if command -v dpkg >/dev/null && ! dpkg -s zlib1g-dev >/dev/null 2>&1; then
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends zlib1g-dev >/dev/null
  else
    echo "tools/build.sh: archives need zlib1g-dev: install it as root (apt-get install zlib1g-dev) and build again" >&2
  fi
fi
cmake -S . -B "$build"
cmake --build "$build" -j 4 --target tallymap
