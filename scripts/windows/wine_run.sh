#!/usr/bin/env bash
# Runs a Windows program under Wine in the pack's test prefix: what CMake runs the
# cross-built tests with (CMAKE_CROSSCOMPILING_EMULATOR). HORORO_WINEPREFIX names the
# prefix (scripts/windows/wine_prefix.sh makes it); HORORO_WINE_DLL_DIRS, a list of
# folders split by ':', is where the program's DLLs are found (WINEPATH, on drive Z:,
# where Wine puts the Unix file system). Qt's variables reach the program. Exit codes
# pass through.
set -euo pipefail
export WINEPREFIX=${HORORO_WINEPREFIX:?HORORO_WINEPREFIX names the Wine prefix}
export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree=;mshtml="}
if [ -n "${HORORO_WINE_DLL_DIRS:-}" ]; then
  path=
  IFS=: read -ra dirs <<<"$HORORO_WINE_DLL_DIRS"
  for dir in "${dirs[@]}"; do path+="Z:${dir//\//\\};"; done
  export WINEPATH="${path%;}${WINEPATH:+;$WINEPATH}"
fi
# Wine keeps Qt's variables (QT_*) from Windows programs unless they are given as WINEQT_*.
for name in $(compgen -e); do
  case $name in QT_*) export "WINE$name=${!name}" ;; esac
done
# Now and then (about once in two thousand starts, seen under the Japanese locale) Wine
# gives up before the program is even loaded: exit 1 within a few milliseconds and
# nothing printed. No program of the pack, not even the smallest test, ends under Wine in
# less than a tenth of a second, so a failure that quick is Wine's start, not the
# program's result: it is started again (twice at most), saying so on standard error.
for attempt in 1 2 3; do
  start=$EPOCHREALTIME
  status=0
  wine "$@" || status=$?
  elapsed_us=$(( (${EPOCHREALTIME/./} - ${start/./}) ))
  if [ "$status" = 0 ] || [ "$elapsed_us" -ge 50000 ] || [ "$attempt" = 3 ]; then exit "$status"; fi
  echo "wine_run.sh: Wine ended with exit $status after $((elapsed_us / 1000)) ms without starting" \
    "the program; starting it again" >&2
done
