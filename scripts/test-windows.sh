#!/usr/bin/env bash
# Runs the tests of the Windows build (make test-windows) under Wine: the unit tests (quagmoor_tests.exe) and the
# end-to-end tests, which start quagmoor.exe through scripts/wine-game.sh.
# Usage: scripts/test-windows.sh <build folder> [ctest options, e.g. -R e2e]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=$(cd "${1:?build folder}" && pwd)
shift

# A Wine prefix of the test run's own, made fresh each time; Wine refuses a prefix that another user owns.
export WINEPREFIX="$build_dir/wine-prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no offer to install .NET or Gecko
export WINEARCH=win64
export ALSOFT_DRIVERS=null  # OpenAL Soft plays into nothing, in real time
rm -rf "$WINEPREFIX"

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$build_dir" "$@"
fi

# A persistent wineserver, started and set up before the tests are listed: otherwise Wine's services start
# with the first test program and hold ctest's output pipe open until the listing times out.
mkdir -p "$WINEPREFIX"
wineserver -p
cleanup() {
  [ -n "${keeper:-}" ] && kill "$keeper" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
}
trap cleanup EXIT
wine cmd /c exit >/dev/null 2>&1
# One Wine program with a window lives through the run, so the first test's window does not pay for
# Wine's window setup (and time out).
wine notepad >/dev/null 2>&1 &
keeper=$!

ctest --test-dir "$build_dir" --output-on-failure -j "${JOBS:-2}" "$@"
