#!/usr/bin/env bash
# Runs a Windows program under Wine in the pack's test prefix: what CMake runs the
# cross-built tests with (CMAKE_CROSSCOMPILING_EMULATOR). HORORO_WINEPREFIX names the
# prefix (scripts/windows/wine_prefix.sh makes it); exit codes pass through.
set -euo pipefail
export WINEPREFIX=${HORORO_WINEPREFIX:?HORORO_WINEPREFIX names the Wine prefix}
export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree=;mshtml="}
exec wine "$@"
