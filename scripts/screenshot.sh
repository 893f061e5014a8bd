#!/usr/bin/env bash
# Takes the pack's AppStream screenshot: the launch menu, started from the build's run
# folder under its own Xvfb, its window saved as a PNG (packaging/screenshots/haguni.png
# unless another file is named). The build does not run this: the picture is kept in
# the repository and only needs taking again when the menu's looks change.
#
#   scripts/screenshot.sh [build folder] [output.png]
#
# Needs Xvfb (xvfb), xwininfo and xprop (x11-utils), xwd (x11-apps), and xwdtopnm and
# pnmtopng (netpbm).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
out=${2:-$here/packaging/screenshots/haguni.png}
run_dir=$build/run

for tool in Xvfb xdpyinfo xwininfo xprop xwd xwdtopnm pnmtopng; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: apt-get install xvfb x11-utils x11-apps netpbm" >&2; exit 2; }
done
[ -x "$run_dir/haguni" ] || { echo "$run_dir/haguni is missing: build first (make build)" >&2; exit 2; }

pids=()
tmp=$(mktemp -d)
cleanup() {
  # The menu first, then the X server it draws on.
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
  rm -rf "$tmp"
}
trap cleanup EXIT

# shellcheck source=xvfb.sh
. "$here/scripts/xvfb.sh"
start_xvfb 1024x768x24 || exit 2
pids+=("$xvfb_pid")

# The menu as a Japanese user sees it, on a machine that makes no sound.
unset QT_QPA_PLATFORM
export XDG_RUNTIME_DIR=$tmp
(cd "$run_dir" && LANG=ja_JP.UTF-8 exec ./haguni) &
menu=$!
pids+=("$menu")

# The menu's window: a mapped top-level window whose _NET_WM_PID is the menu's.
window=
for _ in $(seq 200); do
  for id in $(xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p'); do
    xwininfo -id "$id" | grep -q 'Map State: IsViewable' || continue
    [ "$(xprop -id "$id" _NET_WM_PID | sed -n 's/.* = //p')" = "$menu" ] && window=$id && break
  done
  [ -n "$window" ] && break
  sleep 0.05
done
[ -n "$window" ] || { echo "the launch menu showed no window" >&2; exit 1; }
sleep 1  # let it finish painting

mkdir -p "$(dirname "$out")"
xwd -silent -id "$window" | xwdtopnm 2>/dev/null | pnmtopng >"$tmp/shot.png"
mv "$tmp/shot.png" "$out"
echo "$out: $(xwininfo -id "$window" | sed -n 's/.*-geometry \([0-9]*x[0-9]*\).*/\1/p')"
