#!/bin/sh
# Starts the Windows game ($QUAGMOOR_WINE_PROGRAM, quagmoor.exe) through Wine in the current folder, for the
# end-to-end tests of the Windows build (tests/CMakeLists.txt). The Wine process becomes the game's process.
exec wine "${QUAGMOOR_WINE_PROGRAM:?the path of quagmoor.exe}" "$@"
