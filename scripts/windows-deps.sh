#!/usr/bin/env bash
# Cross-builds the game's libraries for Windows once, into <build-windows>/deps/prefix, which later runs reuse:
#   SFML 2.5.1, Box2D 2.4.1, zstd 1.5.4 and pugixml 1.13 from Debian's source packages (apt-get source with a
#   private deb-src list, so the machine's own apt sources stay untouched), googletest from Debian's googletest
#   package (/usr/src/googletest), nlohmann-json's headers from nlohmann-json3-dev, and SFML's Windows dependencies
#   (OpenAL Soft, FreeType, Ogg, Vorbis, FLAC) from third_party/sfml-extlibs-mingw-x64.
# Usage: scripts/windows-deps.sh <build-windows folder>
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
OUT="$(mkdir -p "$1" && cd "$1" && pwd)"
DEPS="$OUT/deps"
PREFIX="$DEPS/prefix"
TOOLCHAIN="$ROOT/cmake/mingw-w64-x86_64.cmake"
EXTLIBS="$ROOT/third_party/sfml-extlibs-mingw-x64"
JOBS="${JOBS:-2}"
# Bumped when the way the libraries are built changes, so an old cache is rebuilt.
RECIPE=3
STAMP="$PREFIX/.quagmoor-deps-$RECIPE"
# A finished prefix is also kept in the user's cache, under a key of everything it is built from, so a fresh
# clone (CI's, every run) copies it instead of building the libraries again. Its CMake files name no absolute
# paths, so it works from any folder.
CACHE_KEY="$({ cat "$ROOT/scripts/windows-deps.sh" "$TOOLCHAIN"
  (cd "$EXTLIBS" && find . -type f -print0 | sort -z | xargs -0 sha256sum)
  x86_64-w64-mingw32-g++ --version; } | sha256sum | cut -c1-16)"
CACHE="${XDG_CACHE_HOME:-$HOME/.cache}/quagmoor/windows-deps-$CACHE_KEY"
store_in_cache() {  # whole or not at all
  [ -f "$CACHE/$(basename "$STAMP")" ] && return 0
  mkdir -p "$(dirname "$CACHE")"
  local partial="$CACHE.partial.$$"
  rm -rf "$partial" "$CACHE"
  { cp -a "$PREFIX" "$partial" && mv -T "$partial" "$CACHE"; } || rm -rf "$partial"
}
if [ -f "$STAMP" ]; then
  store_in_cache
  exit 0
fi
if [ -f "$CACHE/$(basename "$STAMP")" ]; then
  rm -rf "$PREFIX"
  mkdir -p "$DEPS"
  cp -a "$CACHE" "$PREFIX"
  echo "windows-deps: libraries copied from $CACHE"
  exit 0
fi

rm -rf "$PREFIX" "$DEPS/build"
mkdir -p "$DEPS/src" "$DEPS/build" "$PREFIX"
LAUNCHER=()
command -v ccache >/dev/null && LAUNCHER=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

# -- the sources of SFML and Box2D from Debian's archive --------------------------------------------------------
mirror() {
  local uri=""
  if compgen -G "/etc/apt/sources.list.d/*.sources" >/dev/null; then
    uri="$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/*.sources)"
  fi
  if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
    uri="$(awk '/^deb / {for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) {print $i; exit}}' /etc/apt/sources.list)"
  fi
  echo "${uri:-http://deb.debian.org/debian}"
}

source_tree() {  # <source package> <upstream version>: prints the unpacked folder
  local pkg="$1" version="$2" dir
  dir="$(find "$DEPS/src" -maxdepth 1 -type d -name "$pkg-$version*" | head -n1)"
  if [ -z "$dir" ]; then
    local apt="$DEPS/apt"
    . /etc/os-release
    mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial"
    echo "deb-src $(mirror) ${VERSION_CODENAME:-bookworm} main" >"$apt/sources.list"
    local opts=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=/dev/null"
                -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o "APT::Sandbox::User=root")
    [ -n "$(ls -A "$apt/lists" 2>/dev/null | grep -v partial)" ] || apt-get "${opts[@]}" update -qq >&2
    (cd "$DEPS/src" && apt-get "${opts[@]}" source -qq "$pkg" >&2)
    dir="$(find "$DEPS/src" -maxdepth 1 -type d -name "$pkg-$version*" | head -n1)"
  fi
  [ -n "$dir" ] || { echo "windows-deps: no source of $pkg $version" >&2; exit 1; }
  echo "$dir"
}

build() {  # <name> <source folder> <cmake options...>
  local name="$1" src="$2"
  shift 2
  echo "windows-deps: building $name for Windows"
  cmake -S "$src" -B "$DEPS/build/$name" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX${EXTRA_ROOT:+;$EXTRA_ROOT}" \
    -DBUILD_SHARED_LIBS=OFF "${LAUNCHER[@]}" "$@" >"$DEPS/build/$name.log" 2>&1 \
    || { cat "$DEPS/build/$name.log" >&2; exit 1; }
  cmake --build "$DEPS/build/$name" -j "$JOBS" >>"$DEPS/build/$name.log" 2>&1 \
    || { tail -40 "$DEPS/build/$name.log" >&2; exit 1; }
  cmake --install "$DEPS/build/$name" >>"$DEPS/build/$name.log" 2>&1
}

BOX2D_SRC="$(source_tree box2d 2.4.1)"
SFML_SRC="$(source_tree libsfml 2.5.1)"
ZSTD_SRC="$(source_tree libzstd 1.5.4)"
PUGIXML_SRC="$(source_tree pugixml 1.13)"

build box2d "$BOX2D_SRC" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF

# SFML links its own copies of the Windows libraries from extlibs/ (Debian's source has none): the vendored ones.
# SFML_USE_SYSTEM_DEPS stays OFF, or SFML would look for them elsewhere and install its own over them.
rm -rf "$SFML_SRC/extlibs"
mkdir -p "$SFML_SRC/extlibs/libs-mingw" "$SFML_SRC/extlibs/bin"
cp -r "$EXTLIBS/headers" "$SFML_SRC/extlibs/headers"
cp -r "$EXTLIBS/lib" "$SFML_SRC/extlibs/libs-mingw/x64"
cp -r "$EXTLIBS/bin" "$SFML_SRC/extlibs/bin/x64"
# OpenAL's import library is named in lower case, which CMake's FindOpenAL does not try.
# The libraries are found in its extlibs/ only if that folder counts as part of the target system.
EXTRA_ROOT="$SFML_SRC/extlibs" build sfml "$SFML_SRC" -DSFML_USE_SYSTEM_DEPS=OFF -DSFML_BUILD_NETWORK=OFF -DSFML_BUILD_EXAMPLES=OFF \
  -DOPENAL_LIBRARY="$SFML_SRC/extlibs/libs-mingw/x64/libopenal32.a" -DOPENAL_INCLUDE_DIR="$SFML_SRC/extlibs/headers/AL" \
  -DSFML_BUILD_DOC=OFF -DSFML_GENERATE_PDB=OFF -DSFML_INSTALL_PKGCONFIG_FILES=OFF


# Only the static library: it goes into quagmoor.exe.
build zstd "$ZSTD_SRC/build/cmake" -DZSTD_BUILD_STATIC=ON -DZSTD_BUILD_SHARED=OFF -DZSTD_BUILD_PROGRAMS=OFF \
  -DZSTD_BUILD_TESTS=OFF -DZSTD_BUILD_CONTRIB=OFF

# Only the static library, for Tiled's XML files.
build pugixml "$PUGIXML_SRC" -DPUGIXML_BUILD_TESTS=OFF

build googletest /usr/src/googletest -DINSTALL_GTEST=ON -DBUILD_GMOCK=ON

# nlohmann-json is headers only: Debian's headers and package configuration, relocated into the prefix.
mkdir -p "$PREFIX/include" "$PREFIX/share/cmake"
cp -r /usr/include/nlohmann "$PREFIX/include/"
cp -r /usr/share/cmake/nlohmann_json "$PREFIX/share/cmake/"

touch "$STAMP"
store_in_cache
echo "windows-deps: libraries ready in $PREFIX"
