#!/usr/bin/env bash
# The Windows installer's test, as a school's administrator and a child would meet it,
# under Wine in a fresh prefix on a private X server (with a window manager) and a
# private sound server:
#
#   packaging/windows/test_installer.sh <installer.exe> <Windows build folder>
#
# 1. a silent install (/S) puts the programs into C:\Program Files\Hororo, the
#    Start-menu entries and the entry in Windows' list of programs;
# 2. the launcher and the games open their windows with their captions at their
#    sizes (a screenshot of each is left in <build>/installer-test/);
# 3. the launcher starts a game by its row and its button;
# 4. the first music game's music is heard through Wine's sound driver;
# 5. a silent uninstall removes all it installed.
#
# The programs, their Start-menu entries, captions and client sizes are those the
# program folders declare (<build>/games.json); the launcher's places are those of its
# window. Skipped (exit 77) where Xvfb, openbox, xdotool or the sound server's tools are
# missing.
set -euo pipefail
installer=$(realpath "$1")
build=$(realpath "$2")
work=$build/installer-test
failures=0

for tool in Xvfb openbox xdotool xwd convert pulseaudio pactl parec wine jq; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is missing (scripts/setup.sh windows installs it)"
    exit 77
  fi
done
[ -f "$installer" ] || { echo "FAIL: no installer at $installer (make windows makes it)"; exit 1; }
games=$build/games.json
[ -f "$games" ] || { echo "FAIL: no $games (configure $build first)"; exit 1; }
# The declared programs, the launcher first, with their Start-menu names, captions and
# client sizes, and the first one that plays music.
mapfile -t programs < <(jq -r '.programs[].program' "$games")
declare -A caption size menu_name
while IFS=$'\t' read -r program name title width height; do
  menu_name[$program]=$name caption[$program]=$title size[$program]=${width}x$height
done < <(jq -r '.programs[] | [.program, .name_ja, .caption, .client_size[0], .client_size[1]] | @tsv' "$games")
launcher=$(jq -r '.launcher' "$games")
music_game=$(jq -r '[.programs[] | select(.music) | .program][0] // ""' "$games")

rm -rf "$work"
mkdir -p "$work/runtime" "$work/shots"
chmod 700 "$work/runtime"
pids=()
cleanup() {
  WINEPREFIX=$work/prefix wineserver -k 2>/dev/null || true
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# A private X server on a free display, with a window manager (without one Wine waits
# for every window it maps).
display=
for n in $(seq 90 130); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
    display=:$n
    break
  fi
done
[ -n "$display" ] || { echo "FAIL: no free X display"; exit 1; }
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
XDG_RUNTIME_DIR=$work/runtime openbox >"$work/openbox.log" 2>&1 &
pids+=($!)

# A private sound server with a null sink whose monitor is recorded.
export PULSE_RUNTIME_PATH=$work/runtime/pulse XDG_RUNTIME_DIR=$work/runtime
socket=$work/runtime/pulse.socket
pulseaudio -n --daemonize=no --exit-idle-time=-1 --disable-shm=yes \
  --load="module-native-protocol-unix socket=$socket auth-anonymous=1" \
  --load="module-null-sink sink_name=hororo_test" \
  --load="module-always-sink" >"$work/pulse.log" 2>&1 &
pids+=($!)
export PULSE_SERVER=unix:$socket
for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl set-default-sink hororo_test

# A fresh prefix, as a new Windows machine: Wine's own fonts, no Japanese font.
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
bash "$(dirname "$0")/../../scripts/windows/wine_prefix.sh" "$WINEPREFIX"

# 1. Silent install.
start=$(date +%s)
wine "$installer" /S >"$work/install.log" 2>&1 </dev/null || fail "the installer exited with $?"
wineserver -w || true
echo "installed in $(($(date +%s) - start)) s"
pack="$WINEPREFIX/drive_c/Program Files/Hororo"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/ホロロ"
for program in "${programs[@]}"; do
  [ -f "$pack/$program.exe" ] || fail "$program.exe is not installed"
done
for file in uninstall.exe hororo_audio.dll Qt6Core.dll plugins/platforms/qwindows.dll translations/qt_ja.qm \
  fonts/ipagp.ttf licenses/hororo.txt; do
  [ -f "$pack/$file" ] || fail "$file is not installed"
done
# Every data and help file that a program declares.
while read -r file; do
  [ -f "$pack/$file" ] || fail "$file is not installed"
done < <(jq -r '.programs[] | .data_files[], (.help_file // empty)' "$games" | sort -u)
for program in "${programs[@]}"; do
  [ -f "$menu/${menu_name[$program]}.lnk" ] || fail "no Start-menu entry ${menu_name[$program]}"
done
shortcuts=$(find "$menu" -name '*.lnk' | wc -l)
[ "$shortcuts" -eq ${#programs[@]} ] || fail "the Start menu holds $shortcuts entries, not ${#programs[@]}"
# The entry in the list of programs, read from the prefix's machine registry file (the
# console would mangle its Japanese name). Wine writes non-ASCII letters as \x escapes:
# ホロロ is \x30db\x30ed\x30ed.
entry() {
  awk -v key='[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\Hororo]' '
    index($0, key) == 1 { inside = 1; next }
    /^\[/ { inside = 0 }
    inside' "$WINEPREFIX/system.reg"
}
listing=$(entry)
grep -qF '"DisplayName"="\x30db\x30ed\x30ed"' <<<"$listing" || fail "not in the list of programs as ホロロ: $listing"
grep -qF '"QuietUninstallString"="\"C:\\Program Files\\Hororo\\uninstall.exe\" /S"' <<<"$listing" ||
  fail "no silent uninstall in the list of programs"

# Waits up to 30 s for a window captioned exactly so; prints its id (nothing if none).
wait_window() {
  local id=
  for _ in $(seq 300); do
    id=$(xdotool search --onlyvisible --name "^${1}\$" 2>/dev/null | head -1 || true)
    [ -n "$id" ] && break
    sleep 0.1
  done
  echo "$id"
}

# Starts a program from the install folder (its working folder, as the Start menu does)
# and waits for its main window; prints the window's id.
start_program() {
  (cd "$pack" && exec wine "$1.exe") >>"$work/programs.log" 2>&1 </dev/null &
  wait_window "$2"
}

# Closes a program as a user does, with the window manager's Alt+F4 on its main window,
# and waits until it has ended.
close_program() {
  xdotool windowactivate --sync "$1" key --clearmodifiers alt+F4 2>/dev/null || true
  for _ in $(seq 100); do
    xdotool getwindowname "$1" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  echo "note: a window did not close by Alt+F4; ending the programs"
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
}

# 2. Every window: caption and client size, and a screenshot.
for program in "${programs[@]}"; do
  id=$(start_program "$program" "${caption[$program]}")
  if [ -z "$id" ]; then
    fail "$program: no window captioned \"${caption[$program]}\""
    continue
  fi
  sleep 1.5  # its first paint and start-up timers
  geometry=$(xdotool getwindowgeometry "$id" | sed -n 's/.*Geometry: //p')
  [ "$geometry" = "${size[$program]}" ] || fail "$program: window is $geometry, not ${size[$program]}"
  xwd -silent -root | convert xwd:- "$work/shots/$program.png"
  if [ "$program" = "$music_game" ]; then
    # 4. The music, heard on the sound server's monitor.
    timeout 3 parec --raw --format=s16le --channels=1 --rate=8000 -d hororo_test.monitor >"$work/$program.raw" || true
    loud=$(od -An -v -td2 -w2 "$work/$program.raw" | awk '{ v = $1 < 0 ? -$1 : $1; if (v > 300) n++ } END { print n + 0 }')
    echo "$program: $loud loud samples in 3 s of its music"
    [ "$loud" -gt 800 ] || fail "$program: its music is not heard"
  fi
  close_program "$id"
done

# 3. The launcher starts a game by its row and its button: its fixed row 4 (ズナクリ,
# zunaku.exe) lies at 24, 284 in the panel at 25, 4; the start button at 25, 439, 305 x 65.
id=$(start_program "$launcher" "${caption[$launcher]}")
if [ -n "$id" ]; then
  sleep 1
  xdotool mousemove --window "$id" 60 300 click 1
  sleep 0.3
  xdotool mousemove --window "$id" 177 471 click 1
  game=$(wait_window "${caption[zunaku]}")
  if [ -n "$game" ]; then
    sleep 1
    xwd -silent -root | convert xwd:- "$work/shots/launcher-started-zunaku.png"
    close_program "$game"
  else
    fail "the launcher's row 4 and start button did not start zunaku"
  fi
  close_program "$id"
else
  fail "the launcher did not open again"
fi
sleep 1
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true

# 5. Silent uninstall: the uninstaller hands over to a copy of itself and returns; the
# Wine server's end is the end of both.
wine "$pack/uninstall.exe" /S >"$work/uninstall.log" 2>&1 </dev/null || fail "the uninstaller exited with $?"
wineserver -w || true
[ ! -e "$pack" ] || fail "left behind: $(cd "$pack" && find . | head -20 | tr '\n' ' ')"
[ ! -e "$menu" ] || fail "the Start-menu folder is left behind"
[ -z "$(entry)" ] || fail "still in the list of programs"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed; screenshots and logs in $work"
  exit 1
fi
echo "installer: installed, ${#programs[@]} windows, a game from the launcher, music heard, uninstalled"
