#!/usr/bin/env bash
# Runs the tests of the Windows build (make test-windows) under Wine: the unit tests (quagmoor_tests.exe) and the
# end-to-end tests, which start quagmoor.exe through scripts/wine-game.sh.
# Usage: scripts/test-windows.sh <build folder> [ctest options, e.g. -R e2e]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=$(cd "${1:?build folder}" && pwd)
shift

# Wine prefixes of the test run's own, made fresh each time (Wine refuses a prefix that another user owns):
# a template, set up once, and the unit tests' copy of it. Each end-to-end test copies the template into a
# prefix of its own (tests/e2e/quagmoor_wine.py), whose Wine session lives on that test's X display.
export QUAGMOOR_WINE_TEMPLATE="$build_dir/wine-template"
export WINEPREFIX="$build_dir/wine-prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no offer to install .NET or Gecko
export WINEARCH=win64
export ALSOFT_DRIVERS=null  # OpenAL Soft plays into nothing, in real time
rm -rf "$WINEPREFIX" "$QUAGMOOR_WINE_TEMPLATE"

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$build_dir" "$@"
fi

source scripts/fresh-home.sh
use_fresh_home windows-tests

WINEPREFIX="$QUAGMOOR_WINE_TEMPLATE" wine cmd /c exit >/dev/null 2>&1
WINEPREFIX="$QUAGMOOR_WINE_TEMPLATE" wineserver -w  # its registry is on disk once its session ended
cp -a "$QUAGMOOR_WINE_TEMPLATE" "$WINEPREFIX"
rm -f "$WINEPREFIX/wineserver"  # Debian's Wine names the template's server folder there; the copy gets its own

# The unit tests' prefix has a persistent wineserver, started and set up before the tests are listed:
# otherwise Wine's services start with the first test program and hold ctest's output pipe open until the
# listing times out.
wineserver -p
cleanup() {
  local status=$?
  [ -n "${keeper:-}" ] && kill "$keeper" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  leave_fresh_home "$status"
}
trap cleanup EXIT
wine cmd /c exit >/dev/null 2>&1
# One Wine program with a window lives through the run, so the first test's window does not pay for
# Wine's window setup (and time out).
wine notepad >/dev/null 2>&1 &
keeper=$!

source scripts/stages.sh
if [ $# -gt 0 ]; then
  ctest --test-dir "$build_dir" --output-on-failure -j "${JOBS:-2}" "$@"
  exit
fi
# The stages of scripts/test.sh that the Windows build has; each runs even when the other failed.
failed=0
for label in unit e2e; do
  stage "$label" ctest --test-dir "$build_dir" --output-on-failure -j "${JOBS:-2}" -L "^$label\$" || failed=1
done
exit "$failed"
