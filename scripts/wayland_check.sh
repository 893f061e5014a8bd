#!/usr/bin/env bash
# Checks the programs on a headless Wayland compositor (sway) with Qt's wayland
# platform: every window opens at its size, and a second window that is already
# open comes to the front with the focus when it is asked for again (the programs'
# own checks: the help windows, and the second windows of those that have one). Not
# part of make test.
#
#   scripts/wayland_check.sh [run folder]        (default: build/run)
#
# The programs are those the build's games.json (beside the run folder) lists, each
# with the checks its folder declares (WAYLAND_CHECK, copied into the build's wayland/).
#
# sway refuses to run as root: started as root, the script runs sway and the
# programs as the user HORORO_WAYLAND_USER (default hororo-wayland, created when
# missing), with a copy of the run folder that the user owns. It starts a private
# session bus (for the accessibility bus through which the buttons are pressed)
# and stops what it started. Needs sway, dbus-x11, at-spi2-core, python3-pyatspi
# and qt6-wayland; SWAY_SCREENSHOT=<file.png> (a path that user may write) also
# saves the screen at the end (grim).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
run=$(cd "${1:-$here/../build/run}" && pwd)
build=$(dirname "$run")
[ -f "$build/games.json" ] || { echo "missing: $build/games.json (configure the build first)" >&2; exit 2; }

if [ "$(id -u)" -eq 0 ]; then
  user=${HORORO_WAYLAND_USER:-hororo-wayland}
  id "$user" >/dev/null 2>&1 || useradd -m -s /bin/bash "$user"
  home=$(getent passwd "$user" | cut -d: -f6)
  copy=$home/wayland_check
  rm -rf "$copy"
  mkdir -p "$copy"
  cp -r "$run" "$copy/run"
  cp "$build/games.json" "$copy/"
  [ ! -d "$build/wayland" ] || cp -r "$build/wayland" "$copy/wayland"
  cp "$here/wayland_check.sh" "$here/wayland_check.py" "$copy/"
  chown -R "$user:" "$copy"
  exec runuser -u "$user" -- env SWAY_SCREENSHOT="${SWAY_SCREENSHOT:-}" bash "$copy/wayland_check.sh" "$copy/run"
fi

for tool in sway swaymsg dbus-launch /usr/bin/python3; do
  command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 2; }
done
checks=$here/wayland_check.py

export XDG_RUNTIME_DIR
XDG_RUNTIME_DIR=$(mktemp -d)
chmod 700 "$XDG_RUNTIME_DIR"
eval "$(dbus-launch --sh-syntax)"
config=$XDG_RUNTIME_DIR/sway.config
# A stacking desktop: every window floats at its own size, the focused one on top.
cat >"$config" <<'EOF'
output HEADLESS-1 resolution 1600x1000 position 0,0
for_window [app_id=".*"] floating enable
EOF
WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
  sway -c "$config" >"$XDG_RUNTIME_DIR/sway.log" 2>&1 &
sway_pid=$!
cleanup() {
  kill "$sway_pid" 2>/dev/null || true
  kill "$DBUS_SESSION_BUS_PID" 2>/dev/null || true
  rm -rf "$XDG_RUNTIME_DIR"
}
trap cleanup EXIT

for _ in $(seq 50); do
  compgen -G "$XDG_RUNTIME_DIR/sway-ipc.*.sock" >/dev/null && compgen -G "$XDG_RUNTIME_DIR/wayland-?" >/dev/null && break
  sleep 0.2
done
SWAYSOCK=$(compgen -G "$XDG_RUNTIME_DIR/sway-ipc.*.sock" | head -1)
WAYLAND_DISPLAY=$(basename "$(compgen -G "$XDG_RUNTIME_DIR/wayland-?" | head -1)")
export SWAYSOCK WAYLAND_DISPLAY QT_QPA_PLATFORM=wayland QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

status=0
(cd "$run" && /usr/bin/python3 "$checks" "$build/games.json") || status=$?
if [ -n "${SWAY_SCREENSHOT:-}" ]; then grim "$SWAY_SCREENSHOT" || true; fi
exit $status
