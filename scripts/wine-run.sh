#!/bin/sh
# Runs a Windows program of the cross-built tests through Wine (CMAKE_CROSSCOMPILING_EMULATOR of the Windows build).
# scripts/test-windows.sh sets up the Wine prefix and the environment.
exec wine "$@"
