#!/usr/bin/env bash
# Runs the test suite of a sanitizer build (make test-sanitize): the first memory error, leak or undefined
# behaviour fails the test it happens in. Only leaks inside system libraries are suppressed.
set -euo pipefail
cd "$(dirname "$0")/.."
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0"
exec bash scripts/test.sh "${1:-build-sanitize}"
