#!/usr/bin/env bash
# Cross-builds the game, its tests and the zip for Windows (make windows) in <build-windows>/game, with the
# libraries that scripts/windows-deps.sh cross-builds once into <build-windows>/deps/prefix.
# Usage: scripts/windows-build.sh <build-windows folder>
set -euo pipefail
cd "$(dirname "$0")/.."
out="$(mkdir -p "${1:?build folder}" && cd "$1" && pwd)"
JOBS="${JOBS:-2}" bash scripts/windows-deps.sh "$out"
prefix="$out/deps/prefix"
cmake -S . -B "$out/game" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$PWD/scripts/wine-run.sh" \
  -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
cmake --build "$out/game" -j "${JOBS:-2}"
echo "windows: $(ls "$out"/game/quagmoor-*-windows-x64.zip)"
