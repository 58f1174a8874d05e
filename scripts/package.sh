#!/usr/bin/env bash
# Builds the Debian package of the game (make package): an optimised build in its own folder (default
# build-package/, so the game in bin/ stays the one `make build` made), with Debian's hardening flags,
# then CPack's DEB generator. Prints the path of the .deb as its last line.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build-package}
launchers=()
if command -v ccache >/dev/null; then
  launchers=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
# Every hardening flag Debian knows, as a Debian package of a game is built.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DQUAGMOOR_PACKAGE_BUILD=ON \
  -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" "${launchers[@]}" >/dev/null
cmake --build "$build_dir" -j "$(nproc)" --target quagmoor quagmoor_install_files
rm -f "$build_dir"/quagmoor_*.deb
(cd "$build_dir" && cpack -G DEB >/dev/null)
ls "$build_dir"/quagmoor_*.deb
