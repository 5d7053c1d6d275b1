#!/usr/bin/env bash
# Builds the fuzz configuration (clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer)
# into build/fuzz and runs each fuzz target for a fixed time, several at once. Fails on any crash,
# leak, slow input or broken property; the input that did it is kept under build/fuzz/artifacts.
#
#   scripts/fuzz.sh [seconds-per-target] [target...]    (default: 20 seconds, every target)
#
# The seeds in fuzz/corpus/<target> are read only; what a run finds goes to a working corpus in
# build/fuzz/corpus/<target>, kept for later runs. FUZZ_JOBS sets how many targets run at once
# (default: the number of cores); FUZZ_CXX the compiler (default: clang++-16); FUZZ_FLAGS adds
# libFuzzer options, e.g. FUZZ_FLAGS=-use_value_profile=1.
set -euo pipefail

seconds=${1:-20}
shift || true
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/fuzz
cxx=${FUZZ_CXX:-clang++-16}

if [[ $# -gt 0 ]]; then
    targets=("$@")
else
    targets=()
    for dir in "$root"/fuzz/corpus/*/; do
        targets+=("$(basename "$dir")")
    done
fi

# libstdc++ 12 offers <expected> only when __cpp_concepts is at least 202002L; clang 16 has
# what it needs but still reports 201907L.
flags="-O2 -g -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined"
flags+=" -fno-sanitize-recover=all -D_GLIBCXX_ASSERTIONS"
flags+=" -D__cpp_concepts=202002L -Wno-builtin-macro-redefined -Wno-macro-redefined"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE= \
    -DTRELK_FUZZ=ON -DTRELK_TESTS=OFF -DTRELK_BENCH=OFF -DTRELK_WERROR=OFF \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$build" --target fuzz_targets

dictionary() {
    case $1 in
    fuzz_json_reader | fuzz_typed_readers | fuzz_answer | fuzz_streamed_swaps) echo "$root/fuzz/dict/json.dict" ;;
    fuzz_url) echo "$root/fuzz/dict/url.dict" ;;
    *) echo "$root/fuzz/dict/words.dict" ;;
    esac
}

run_target() {
    local target=$1
    local work=$build/corpus/$target artifacts=$build/artifacts/$target/
    mkdir -p "$work" "$artifacts"
    local status=0 extra=()
    read -r -a extra <<<"${FUZZ_FLAGS:-}"
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_may_return_null=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -dict="$(dictionary "$target")" -artifact_prefix="$artifacts" \
        "${extra[@]}" "$work" "$root/fuzz/corpus/$target" >"$build/logs/$target.log" 2>&1 || status=$?
    echo "$status" >"$build/logs/$target.status"
}

mkdir -p "$build/logs"
rm -f "$build"/logs/*.status
jobs_at_once=${FUZZ_JOBS:-$(nproc)}
echo "fuzzing ${#targets[@]} targets for ${seconds} s each, $jobs_at_once at once"
running=0
for target in "${targets[@]}"; do
    if [[ ! -x $build/fuzz/$target ]]; then
        echo "no such fuzz target: $target" >&2
        exit 2
    fi
    if ((running >= jobs_at_once)); then
        wait -n
        running=$((running - 1))
    fi
    run_target "$target" &
    running=$((running + 1))
done
wait

stat() { sed -n "s/^stat::$1: *//p" "$2" | tail -n 1; }

passed=0
failed=0
printf '%-20s %8s %12s %10s  %s\n' target seconds executions "exec/s" outcome
for target in "${targets[@]}"; do
    log=$build/logs/$target.log
    status=$(cat "$build/logs/$target.status" 2>/dev/null || echo missing)
    runs=$(stat number_of_executed_units "$log")
    rate=$(stat average_exec_per_sec "$log")
    if [[ $status == 0 ]]; then
        outcome=ok
        passed=$((passed + 1))
    else
        outcome="FAILED (status $status, log $log)"
        failed=$((failed + 1))
    fi
    printf '%-20s %8s %12s %10s  %s\n' "$target" "$seconds" "${runs:-?}" "${rate:-?}" "$outcome"
done
for target in "${targets[@]}"; do
    [[ $(cat "$build/logs/$target.status" 2>/dev/null) == 0 ]] && continue
    echo
    echo "=== $target: $build/logs/$target.log"
    grep -E '^(property violated|detail):|ERROR:|SUMMARY:' "$build/logs/$target.log" || true
    echo "--- its end:"
    grep -v -E '^#[0-9]+\s+(NEW|REDUCE|pulse|INITED)' "$build/logs/$target.log" | tail -n 30
    echo "=== kept inputs:"
    ls -1 "$build/artifacts/$target/" 2>/dev/null || true
done
echo "fuzz: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
