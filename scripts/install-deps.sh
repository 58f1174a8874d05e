#!/usr/bin/env bash
# Installs the Debian packages Quagmoor needs to build, run and test.
# Only what is missing is installed, so a second run returns at once.
# "install-deps.sh windows" adds what the Windows build and its tests under Wine need (make windows).
set -euo pipefail

PACKAGES=(
  g++ cmake make pkg-config
  ccache  # compiled objects kept between builds and clones (the Makefile sets it up)
  libsfml-dev libbox2d-dev nlohmann-json3-dev libgtest-dev
  zlib1g-dev libzstd-dev  # compressed tile data of Tiled maps
  libpugixml-dev  # Tiled's XML files: TMX maps, TSX tilesets, TX templates
  xvfb xauth xdotool python3-xlib python3-pil x11-utils
  libgl1-mesa-dri  # OpenGL in software (Mesa), for the window under Xvfb
  clang-format
  tiled zstd  # Tiled's tmxrasterizer and the zstd command, for the random comparison with Tiled's pictures
  clang libclang-rt-14-dev
  llvm  # llvm-profdata and llvm-cov of the same release as clang, for make fuzz-coverage
  libopenal1 libopenal-data
  fonts-dejavu-core fonts-sixtyfour
  gnuplot-nox  # make bench plots its frame times
  dpkg-dev  # make package: dpkg-shlibdeps, dpkg-buildflags
  lintian desktop-file-utils appstream man-db  # the checks of the package
)

if [ "${1:-}" = windows ]; then
  PACKAGES+=(
    g++-mingw-w64-x86-64-posix  # the cross compiler, with POSIX threads for std::thread
    libz-mingw-w64-dev  # zlib for Windows, for Tiled's compressed tile data (zstd is built from its source)
    wine wine64  # runs the tests and the game
    googletest  # its sources, cross-built for the tests (/usr/src/googletest)
    dpkg-dev  # apt-get source unpacks SFML's, Box2D's, zstd's and pugixml's Debian sources
  )
fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
