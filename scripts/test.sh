#!/usr/bin/env bash
# Runs every test of a build folder, stage by stage (each timed, see scripts/stages.sh):
#   unit     the unit tests, in a few processes with the tests shuffled; the format check; the fuzz corpora
#   e2e      the real game under Xvfb: keys typed, screens and sounds checked, windows resized and closed
#   package  the Debian package built as it ships, checked with Debian's tools, unpacked and played
# A stage whose build has no such tests (the sanitizer build has no package) is left out. Every stage runs
# even when an earlier one failed; the exit status says whether all passed.
# Window tests need a display: without one, the run goes inside Xvfb. The tests run with a temporary folder
# and a home of their own (scripts/fresh-home.sh), kept when a test failed.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
export ALSOFT_DRIVERS=null
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
source scripts/stages.sh
source scripts/fresh-home.sh
use_fresh_home tests

failed=0
for label in unit e2e package; do
  # Read whole before grep looks: grep -q leaving early would end ctest with SIGPIPE, which pipefail takes
  # for "no such tests" and the stage would be skipped.
  listed=$(ctest --test-dir "$build_dir" -N -L "^$label\$")
  if grep -q '^ *Test *#' <<<"$listed"; then
    stage "$label" ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)" -L "^$label\$" || failed=1
  fi
done
# A test without a stage would never run.
unlabelled=$(ctest --test-dir "$build_dir" -N -LE '^(unit|e2e|package)$' | grep '^ *Test *#' || true)
if [ -n "$unlabelled" ]; then
  echo "Tests in no stage (give them a LABELS property):"
  echo "$unlabelled"
  failed=1
fi
exit "$failed"
