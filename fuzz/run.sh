#!/usr/bin/env bash
# Runs the fuzz targets of a fuzz build, each for a number of seconds, on a copy of its
# corpus: the committed seeds of fuzz/corpus/NAME and those the seed writer makes now.
# Usage: fuzz/run.sh BUILD SECONDS [TARGET...]   (all targets when none is named)
# Prints "fuzz TARGET: RUNS runs, FAULTS faults" for each; exits 1 when any has a fault.
# Everything it writes stays in BUILD/fuzz-run: corpora, logs, and the inputs of faults.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
seconds=$2
shift 2

run="$build/fuzz-run"
targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
    mapfile -t targets < "$build/fuzz/fuzz_targets.txt"
fi

export ASAN_OPTIONS="abort_on_error=0:detect_leaks=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$here/../tests/support/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

mkdir -p "$run"
# A folder of this run's own, so that runs of different targets may go side by side.
seeds=$(mktemp -d "$run/seeds.XXXXXX")
trap 'rm -rf "$seeds"' EXIT
if ! "$build/fuzz/fuzz_seed_writer" "$seeds"; then
    echo "fuzz: the seed writer failed" >&2
    exit 2
fi

failed=0
for target in "${targets[@]}"; do
    [[ -z "$target" ]] && continue
    program="$build/fuzz/fuzz_$target"
    if [[ ! -x "$program" ]]; then
        echo "fuzz $target: no such target in $build" >&2
        failed=1
        continue
    fi
    corpus="$run/corpus/$target"
    artifacts="$run/artifacts/$target"
    log="$run/$target.log"
    rm -rf "$corpus" "$artifacts"
    mkdir -p "$corpus" "$artifacts"
    for folder in "$here/corpus/$target" "$seeds/$target"; do
        if [[ -d "$folder" ]]; then
            cp "$folder"/* "$corpus"/ 2>/dev/null || true
        fi
    done

    options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
             -artifact_prefix="$artifacts/")
    for dictionary in "$here/dictionaries/$target.dict" \
        "$here/dictionaries/${target%_stream}.dict"; do
        if [[ -f "$dictionary" ]]; then
            options+=(-dict="$dictionary")
            break
        fi
    done
    "$program" "${options[@]}" "$corpus" > "$log" 2>&1
    status=$?

    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    if [[ -z "$runs" ]]; then
        runs=$(sed -n 's/^#\([0-9]*\).*/\1/p' "$log" | tail -n 1)
    fi
    faults=$(find "$artifacts" -type f | wc -l)
    if [[ $status -ne 0 && $faults -eq 0 ]]; then
        faults=1 # it stopped on a fault without leaving its input (see the log)
    fi
    echo "fuzz $target: ${runs:-0} runs, $faults faults"
    if [[ $faults -gt 0 ]]; then
        find "$artifacts" -type f -printf '    input: %p\n'
        echo "    log: $log"
        failed=1
    fi
done
exit $failed
