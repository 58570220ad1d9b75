#!/usr/bin/env bash
# The whole test command: unit tests under AddressSanitizer + UBSan, the kernel tests again
# on the kernels' plain bodies only, the cross-thread
# tests under ThreadSanitizer, then the optimised build with its integration tests,
# then the benchmarks' build and the fuzzers for a bounded time.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
start_entry_point "usage: bash scripts/test.sh   (FUZZ_SECONDS=N sets the fuzzers' time, default 60)" "$@"

echo "== unit tests (AddressSanitizer + UndefinedBehaviorSanitizer)"
build_preset asan
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build/asan -j "$JOBS" --output-on-failure -LE integration

echo "== kernel tests on the plain kernel bodies (no SIMD bodies; a small build of just these tests)"
build_preset plain test_kernels
ctest --test-dir build/plain -j "$JOBS" --output-on-failure -L kernels

echo "== audio-to-GUI hand-off tests (ThreadSanitizer, a small build of just these tests)"
build_preset tsan test_threads test_threads_editor test_threads_hosts
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir build/tsan -j "$JOBS" --output-on-failure -L threads

echo "== optimised plug-ins and integration tests (Ardour)"
build_preset release integration_deps
ctest --test-dir build/release -j "$JOBS" --output-on-failure -L integration --no-tests=ignore

echo "== benchmarks (built in the optimised tree as the README builds them; not run: speed is not a test)"
build_preset release benchmarks

echo "== fuzzers (libFuzzer, about ${FUZZ_SECONDS:=60} s in total)"
# One target fuzz_<name> per seed corpus folder fuzz/corpus/<name>/; the time is
# shared between them. New inputs go to build/fuzz/corpus/<name>, findings to
# build/fuzz/findings/<name>/; the seed folders are only read.
targets=()
for dir in fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
# As the README builds them: every fuzz target and what it links, under clang's warnings
# (errors here).
build_preset fuzz fuzzers
per_target=$(( FUZZ_SECONDS / (${#targets[@]} > 0 ? ${#targets[@]} : 1) ))
[ "$per_target" -ge 5 ] || per_target=5
for name in "${targets[@]}"; do
  bin="build/fuzz/fuzz/fuzz_$name"
  if [ ! -x "$bin" ]; then
    echo "fuzz: no target $bin for fuzz/corpus/$name" >&2
    exit 1
  fi
  mkdir -p "build/fuzz/corpus/$name" "build/fuzz/findings/$name"
  echo "-- fuzz_$name for ${per_target} s"
  if ! "$bin" -max_total_time="$per_target" -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="build/fuzz/findings/$name/" \
       "build/fuzz/corpus/$name" "fuzz/corpus/$name" > "build/fuzz/findings/$name/log.txt" 2>&1; then
    tail -n 60 "build/fuzz/findings/$name/log.txt" >&2
    echo "fuzz: fuzz_$name found a fault; reproducer in build/fuzz/findings/$name/" >&2
    exit 1
  fi
  grep -E "^(Done|stat::number_of_executed_units)" "build/fuzz/findings/$name/log.txt" || true
done

echo "test.sh: every stage passed"
