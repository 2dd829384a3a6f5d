#!/usr/bin/env bash
# Builds tallymap_fuzz with clang and fuzzes for SECONDS (default 60), from
# the seed corpus (the project's own maps) plus any extra seed directories.
# A finding is copied to fuzz/findings/ before the scratch folder goes, and
# the script then exits non-zero.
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
# The fuzzer's own status is kept, not the script's end: a finding makes it
# fail, and the findings must be copied before anything else happens.
status=0
build-fuzz/fuzz/tallymap_fuzz -max_total_time="$seconds" -max_len=65536 -timeout=20 \
  -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$work/" \
  "$work/corpus" "$work/seeds" "$@" >"$work/log" 2>&1 || status=$?
tail -25 "$work/log"
findings=("$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*)
found=0
mkdir -p fuzz/findings
for finding in "${findings[@]}"; do
  [ -e "$finding" ] || continue
  cp "$finding" fuzz/findings/
  found=1
done
if ((found)); then
  echo "fuzzing found a fault; the input is in fuzz/findings/"
  exit 1
fi
rmdir fuzz/findings 2>/dev/null || true
exit "$status"
