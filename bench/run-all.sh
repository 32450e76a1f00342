#!/usr/bin/env bash
# Runs every benchmark program of a build folder and prints their figures. bench_together's
# rows for a player 100 ms from the host make network namespaces: run as root, or they are
# skipped and say why.
set -euo pipefail
build=${1:-build-bench}
for program in "$build"/bench/*/bench_*; do
    [[ -x "$program" ]] || continue
    echo "== $(basename "$program")"
    "$program" --benchmark_counters_tabular=true
done
