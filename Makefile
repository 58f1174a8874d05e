# The front door: every target installs what is missing first.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
MAKEFLAGS += --no-print-directory

# ccache (installed with the other dependencies) keeps compiled objects between builds and between clones
# of the project on one machine: paths below the project count relative to it, and the build folder is no
# part of an object's key, so a fresh clone compiles only what changed.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := true
LAUNCHERS := -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache

SANITIZE_DIR ?= build-sanitize
FUZZ_DIR ?= build-fuzz
FUZZ_COVERAGE_DIR ?= build-fuzz-coverage

.PHONY: deps build run test format assets bench build-sanitize test-sanitize fuzz fuzz-coverage soak package install windows test-windows tiled-compare

WINDOWS_DIR ?= build-windows

deps:
	@bash scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(LAUNCHERS) >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@bash scripts/run.sh

test: build
	@bash scripts/test.sh $(BUILD_DIR)

# The Debian package, optimised, in build-package/ (quagmoor_<version>_<arch>.deb).
package: deps
	@bash scripts/package.sh build-package

# Installs the game under CMAKE_INSTALL_PREFIX (default /usr/local; PREFIX=~/.local for one user).
install: build
	@cmake --install $(BUILD_DIR) $(if $(PREFIX),--prefix $(PREFIX))

# quagmoor.exe cross-built with MinGW-w64 and the zip for Windows players, in build-windows/game
# (SFML, Box2D and googletest are cross-built once into build-windows/deps).
windows:
	@bash scripts/install-deps.sh windows
	@bash scripts/windows-build.sh $(WINDOWS_DIR)

# The unit and end-to-end tests of the Windows build, under Wine and Xvfb.
test-windows: windows
	@bash scripts/test-windows.sh $(WINDOWS_DIR)/game

format: deps
	@bash scripts/format.sh

build-sanitize: deps
	@cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUAGMOOR_SANITIZE=ON $(LAUNCHERS) >/dev/null
	@cmake --build $(SANITIZE_DIR) -j $(JOBS)

test-sanitize: build-sanitize
	@bash scripts/test-sanitize.sh $(SANITIZE_DIR)

fuzz: deps
	@bash scripts/fuzz.sh $(FUZZ_DIR)

# Line coverage of each fuzz target's reader over its committed corpus and the corpus make fuzz grew.
fuzz-coverage: deps
	@bash scripts/fuzz-coverage.sh $(FUZZ_COVERAGE_DIR) $(FUZZ_DIR)

# Random Tiled maps (seeds TILED_SEEDS, FIRST-LAST) drawn by the game and by Tiled's tmxrasterizer and
# compared pixel by pixel; a map that differs is kept, and the line about it says how to shrink it.
TILED_SEEDS ?= 1-500
tiled-compare: build
	@QUAGMOOR_TILED_SEEDS=$(TILED_SEEDS) ALSOFT_DRIVERS=null xvfb-run -a -s "-screen 0 1024x768x24" \
		$(BUILD_DIR)/tests/quagmoor_tests --gtest_filter='TiledRandomMaps.*' --gtest_brief=1

# Ten minutes of scripted play (SOAK_SECONDS to change it); not part of CI.
soak: build
	@ALSOFT_DRIVERS=null /usr/bin/python3 scripts/soak.py

# Rewrites every generated picture, sound and the map under assets/ and the icons under packaging/icons/
# (the results are committed).
assets: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(LAUNCHERS) >/dev/null
	@cmake --build $(BUILD_DIR) --target quagmoor_assetgen -j $(JOBS)
	@$(BUILD_DIR)/tools/quagmoor_assetgen assets packaging/icons

# An optimised build of the game and the floor program in build-bench/, then a scripted run under Xvfb and
# the game's CPU share while played, paused and minimised (bench/idle_cpu.py).
bench: deps
	@cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DQUAGMOOR_BENCH_BUILD=ON $(LAUNCHERS) >/dev/null
	@cmake --build build-bench -j $(JOBS) --target quagmoor quagmoor_floor
	@ALSOFT_DRIVERS=null /usr/bin/python3 bench/run_bench.py --build-dir build-bench
	@ALSOFT_DRIVERS=null /usr/bin/python3 bench/idle_cpu.py --build-dir build-bench
