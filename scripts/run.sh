#!/usr/bin/env bash
# Starts the game from bin/, the folder it reads ../assets from and writes its scores into.
# Without a display it plays a scripted demo round in a private X server instead (scripts/demo.py).
set -euo pipefail
cd "$(dirname "$0")/../bin"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "quagmoor: no display found; playing a scripted demo round in a private X server (Xvfb)."
  exec /usr/bin/python3 ../scripts/demo.py
fi
if [ -n "${DISPLAY:-}" ] && command -v xdpyinfo >/dev/null && ! xdpyinfo >/dev/null 2>&1; then
  echo "quagmoor: cannot open the display $DISPLAY (is the X server running and may this user use it?)." >&2
  exit 1
fi
# The traces of the start and of every frame go beside the scores, for profiling (README).
exec ./quagmoor --trace
