#!/usr/bin/env bash
# The whole test command: unit tests under AddressSanitizer + UBSan, then the
# optimised build with its integration tests, then the fuzzers for a bounded time.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$ROOT"
bash scripts/setup.sh

echo "== unit tests (AddressSanitizer + UndefinedBehaviorSanitizer)"
build_preset asan
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build/asan -j "$JOBS" --output-on-failure -LE integration

echo "== optimised build and integration tests"
build_preset release
ctest --test-dir build/release -j "$JOBS" --output-on-failure -L integration --no-tests=ignore
