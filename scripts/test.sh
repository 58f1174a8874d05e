#!/usr/bin/env bash
# Runs every test. Window tests need a display: without one, the run goes inside Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
export ALSOFT_DRIVERS=null
ctest_cmd=(ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)")
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" "${ctest_cmd[@]}"
fi
exec "${ctest_cmd[@]}"
