#!/usr/bin/env bash
# Builds the benchmarks and runs both: the whole tool against wc -l and
# grep on a map of about MEGABYTES (default 256) made in a scratch directory,
# then the Google Benchmark of the line handling.
# Further maps given after them each get a row against wc -l.
#   bench/run.sh [MEGABYTES] [ROUNDS] [MAP...]
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-bench -DTALLYMAP_BENCH=ON -DTALLYMAP_TESTS=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench -j 4 >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build-bench/bench/tallymap_bench_runner "$PWD/build-bench/tallymap" examples "$work" "${1:-256}" "${2:-9}" "${@:3}"
build-bench/bench/tallymap_line_bench --benchmark_min_time=1
