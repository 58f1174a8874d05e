#!/usr/bin/env bash
# Renders the reference picture <map>.tiled.png of each small map in tests/maps/tiled with Tiled's own renderer
# (tmxrasterizer, Debian package "tiled"), for the render test in tests/TiledRenderTest.cpp.
# The pictures are committed; run this again only after changing a map (tests/maps/tiled/make-maps.py
# rewrites the maps). Installs "tiled" when it is missing.
set -euo pipefail

cd "$(dirname "$0")/../tests/maps/tiled"
if ! command -v tmxrasterizer >/dev/null; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends tiled
fi
export QT_QPA_PLATFORM=offscreen
for map in *.tmj; do
  # Nearest-neighbour and no anti-aliasing: the pixels of the tileset pictures, as the game draws them.
  tmxrasterizer --no-smoothing "$map" "${map%.tmj}.tiled.png"
  echo "rendered ${map%.tmj}.tiled.png"
done
