#!/usr/bin/env bash
# Makes a Wine prefix ready for the pack's programs and tests, if it is not yet:
#
#   scripts/windows/wine_prefix.sh <prefix folder> [--no-display]
#
# --no-display: Wine's null display driver, for the tests (Qt's offscreen platform): no
# X server is needed, and none is asked for.
# Wine's own fonts are copied into the prefix's Fonts folder (without them the dialog
# face falls back to a serif one); no Japanese font is put there, so the programs meet
# Wine as they would meet a Windows without Japanese fonts. Mono and Gecko are not
# installed (nothing of the pack needs them; their download dialogs would wait for ever).
set -euo pipefail
prefix=$1
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml=" WINEARCH=win64
if [ ! -f "$prefix/.hororo-ready" ]; then
  mkdir -p "$prefix"
  wineboot --init >/dev/null 2>&1 </dev/null
  wineserver -w
  cp /usr/share/wine/fonts/*.ttf "$prefix/drive_c/windows/Fonts/" 2>/dev/null || true
  touch "$prefix/.hororo-ready"
fi
if [ "${2:-}" = --no-display ]; then
  wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
fi
