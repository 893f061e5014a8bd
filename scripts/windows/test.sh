#!/usr/bin/env bash
# Runs the Windows build's tests under Wine (make test-windows):
#
#   scripts/windows/test.sh <Windows build folder>
#
# First every unit and window test (Qt's offscreen platform, Wine's null display
# driver: no X server), then the installer's test (ctest -L installer), which brings its
# own X server, window manager, sound server and Wine prefix.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
jobs=${JOBS:-$(nproc)}

prefix=$build/wine
"$here/wine_prefix.sh" "$prefix" --no-display
export HORORO_WINEPREFIX=$prefix WINEPREFIX=$prefix WINEDEBUG=-all
unset DISPLAY WAYLAND_DISPLAY
# One Wine server and its service processes for the whole run: started by each test
# instead, they would hold ctest's output open and make every test last seconds.
wineserver -p || true  # one may be running already
trap 'WINEPREFIX=$prefix wineserver -k 2>/dev/null || true' EXIT
wine cmd /c exit >/dev/null 2>&1 </dev/null

cd "$build"
status=0
ctest --output-on-failure -j "$jobs" -LE installer || status=1
ctest --output-on-failure -L installer || status=1
exit $status
