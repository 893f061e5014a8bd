#!/usr/bin/env bash
# Runs the Windows build's tests under Wine (make test-windows):
#
#   scripts/windows/test.sh <Windows build folder>
#
# First every unit and window test (Qt's offscreen platform, Wine's null display
# driver: no X server) in an English Windows; then the tests whose results may depend on
# the language of Windows (the windows, the platform layer, the help viewer and files,
# Qt's texts) again in a Japanese Windows (Wine under LANG=ja_JP.UTF-8: code page 932,
# Japanese locale, messages and fonts' names); the models, sounds and data files are the
# same in every language and run once. Then the installer's test (ctest -L installer),
# which brings its own X servers, window manager, sound server and Wine prefixes.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
jobs=${JOBS:-$(nproc)}
japanese_tests='_window_test\.|^common_(platform|help|help_file|translations|ui|keypad|desktop_input)_test\.'

# ctest with the given arguments in a Wine prefix (made ready first) that has a Wine
# server of its own for the whole run, with its service processes: started by each test
# instead, they would hold ctest's output open and make every test last seconds.
in_prefix() {
  local prefix=$1
  shift
  "$here/wine_prefix.sh" "$prefix" --no-display
  (
    export HORORO_WINEPREFIX=$prefix WINEPREFIX=$prefix WINEDEBUG=-all
    unset DISPLAY WAYLAND_DISPLAY
    wineserver -p || true # one may be running already
    trap 'wineserver -k 2>/dev/null || true' EXIT
    wine cmd /c exit >/dev/null 2>&1 </dev/null
    cd "$build"
    ctest --output-on-failure -j "$jobs" "$@"
  )
}

status=0
LANG=C.UTF-8 LC_ALL=C.UTF-8 in_prefix "$build/wine" -LE installer || status=1
if locale -a 2>/dev/null | grep -qix 'ja_JP.utf8'; then
  LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 in_prefix "$build/wine-ja" -LE installer -R "$japanese_tests" || status=1
else
  echo "The tests in a Japanese Windows were skipped: the ja_JP.UTF-8 locale is not generated" \
    "(scripts/setup.sh windows generates it)."
fi
(cd "$build" && ctest --output-on-failure -L installer) || status=1
exit $status
