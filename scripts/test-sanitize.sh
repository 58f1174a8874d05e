#!/usr/bin/env bash
# Runs the test suite of a sanitizer build (make test-sanitize): the first memory error, leak or undefined
# behaviour fails the test it happens in. Only leaks inside system libraries may be suppressed.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/sanitizer-env.sh
exec bash scripts/test.sh "${1:-build-sanitize}"
