#!/usr/bin/env bash
# The tests, from nothing: installs the Debian packages that the tool and
# the tests need beyond CMake and a C++ compiler when they are missing (as root; any other
# user is told which to install, and the run fails), then builds the tool
# and its tests and runs them all.
#   tests/run.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
needed=(zlib1g-dev libgtest-dev nlohmann-json3-dev)
missing=()
if command -v dpkg >/dev/null; then
  for package in "${needed[@]}"; do
    dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
  done
fi
if ((${#missing[@]} > 0)); then
  if [ "$(id -u)" != 0 ] || ! command -v apt-get >/dev/null; then
    echo "tests/run.sh: the tests need ${missing[*]}: install them as root (apt-get install ${missing[*]}) and run again" >&2
    exit 1
  fi
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
cmake -S . -B "$build"
cmake --build "$build" -j 4
ctest --test-dir "$build" --output-on-failure --no-tests=error -j 4
