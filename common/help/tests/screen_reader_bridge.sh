#!/usr/bin/env bash
# Runs a test program with Qt's screen-reader bridge (AT-SPI) on, as on a desktop with
# a screen reader: a private X server (Xvfb), a private session bus (dbus-daemon) on
# which the accessibility bus comes up by itself (at-spi2-core), the X platform, and
# the bridge switched on (QT_LINUX_ACCESSIBILITY_ALWAYS_ON).
#
#   screen_reader_bridge.sh <command>...
#
# What ctest runs the test with. Whatever way the command ends, the processes started
# here are stopped by the ids written down, and the private folder is removed. Where
# Xvfb, dbus-daemon, dbus-send or the accessibility bus is missing, the command is told so
# (HORORO_BRIDGE_SKIP) and the test skips. Listing the tests needs none of it.
set -uo pipefail

case " $* " in
  *" --gtest_list_tests "*) exec "$@" ;;
esac

# shellcheck source=SCRIPTDIR/../../testing/private_folder.sh
source "$(dirname "$0")/../../testing/private_folder.sh"
private_folder bridge

skip() {
  export HORORO_BRIDGE_SKIP="$1"
  run_and_end "${command[@]}"
}
command=("$@")

missing=
for tool in Xvfb dbus-daemon dbus-send; do
  command -v "$tool" >/dev/null || missing+=" $tool"
done
[ -e /usr/share/dbus-1/services/org.a11y.Bus.service ] || missing+=" at-spi-bus-launcher"
[ -z "$missing" ] || skip "no screen-reader bridge, missing:$missing (Debian's xvfb, dbus-daemon, dbus-bin, at-spi2-core)"

# The X server picks a free display and writes its number.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$folder/display" >"$folder/xvfb.log" 2>&1 &
echo $! >"$folder/xvfb.pid"
for _ in $(seq 100); do
  [ -s "$folder/display" ] && break
  sleep 0.1
done
[ -s "$folder/display" ] || skip "no screen-reader bridge: Xvfb did not start ($(tail -1 "$folder/xvfb.log"))"
export DISPLAY=:$(head -1 "$folder/display")

export XDG_RUNTIME_DIR=$folder
dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$folder/bus.address" 4>"$folder/bus.pid" \
  || skip "no screen-reader bridge: the session bus did not start"
DBUS_SESSION_BUS_ADDRESS=$(head -1 "$folder/bus.address")
export DBUS_SESSION_BUS_ADDRESS

# The accessibility bus, started through the session bus; its launcher ends its own bus.
if dbus-send --session --dest=org.a11y.Bus --print-reply /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1; then
  dbus-send --session --dest=org.freedesktop.DBus --print-reply /org/freedesktop/DBus \
    org.freedesktop.DBus.GetConnectionUnixProcessID string:org.a11y.Bus 2>/dev/null |
    awk '/uint32/ {print $2}' >"$folder/a11y-launcher.pid"
else
  skip "no screen-reader bridge: the accessibility bus did not start"
fi

export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
run_and_end "${command[@]}"
