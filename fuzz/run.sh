#!/usr/bin/env bash
# Builds tallymap_fuzz with clang and fuzzes for SECONDS (default 60), from
# the seed corpus (the project's own maps) plus any extra seed directories.
#   fuzz/run.sh [SECONDS] [EXTRA_SEED_DIR...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DTALLYMAP_FUZZ=ON -DTALLYMAP_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j 4 --target tallymap_fuzz
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus" "$work/seeds"
cp examples/*.map tests/fixtures/*.map fuzz/seeds/* "$work/seeds/"
build-fuzz/fuzz/tallymap_fuzz -max_total_time="$seconds" -max_len=65536 -timeout=20 \
  -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$work/" \
  "$work/corpus" "$work/seeds" "$@" 2>&1 | tail -25 | tee "$work/log"
status=${PIPESTATUS[0]}
if ls "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-* >/dev/null 2>&1; then
  mkdir -p fuzz/findings && cp "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-* fuzz/findings/ 2>/dev/null || true
  echo "fuzzing found a fault; the input is in fuzz/findings/"
  exit 1
fi
exit "$status"
