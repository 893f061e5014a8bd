#!/usr/bin/env bash
# The Windows installer's test, as a school's administrator and a child would meet it,
# under Wine in a fresh prefix on a private X server (with a window manager) and a
# private sound server:
#
#   packaging/windows/test_installer.sh <installer.exe> <Windows build folder> [--lang <locale>]
#
# --lang ja_JP.UTF-8: in a Japanese Windows (Wine takes its language, code page and
# locale from LANG); otherwise in an English one. Each run has its own X server, Wine
# prefix and Wine server (booted on that X server), and its own folder
# <build>/installer-test[-ja].
#
# 1. a silent install (/S) puts every file of the pack into C:\Program Files\Hororo, the
#    Start-menu entries and the entry in Windows' list of programs;
# 2. the launcher and the games open their windows with their captions at their sizes
#    (a screenshot of each is left in <work>/shots/);
# 3. the launcher starts a game by its row and its button, and shows the error box for
#    a program that is not there (セッコラ); zunaku, played to its end, asks its Yes/No
#    question: both boxes checked on the screen (not black, text drawn) and by their
#    text (copied with Ctrl+C);
# 4. the first music game's music is heard through Wine's sound driver;
# 5. the list of programs' quiet uninstall command, run as a deployment tool runs it,
#    returns when everything is gone, and an install right after it puts every file
#    down, as it does right after an uninstaller that hands over to a copy of itself; an
#    install over the pack replaces the earlier version; with a game running or
#    a help file held open, an install and an uninstall change nothing, end with exit
#    code 2 and name what to close; the finish page's "start now" starts the launcher in
#    the install folder;
# 6. a silent uninstall ("uninstall.exe /S") removes all it installed before it returns.
#
# The programs, their Start-menu entries, captions and client sizes are those the
# program folders declare (<build>/games.json); the launcher's places, the boxes' texts
# and the systems' messages are those of the windows and the systems, written out here;
# the files expected on disk are those the installer was made from
# (<build>/installer-stage). Skipped (exit 77) where Xvfb, openbox, xdotool, jq, the
# sound server's tools or the locale are missing.
set -euo pipefail
installer=$(realpath "$1")
build=$(realpath "$2")
lang=C.UTF-8
work=$build/installer-test
if [ "${3:-}" = --lang ]; then
  lang=$4
  work=$build/installer-test-${lang%%_*}
fi
stage=$build/installer-stage
helper=$build/bin/deploy_helper.exe
failures=0

for tool in Xvfb openbox xdotool xwininfo convert pulseaudio pactl parec wine jq; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is missing (scripts/setup.sh windows installs it)"
    exit 77
  fi
done
# locale -a writes ja_JP.UTF-8 as ja_JP.utf8.
folded=$(echo "$lang" | tr '[:upper:]' '[:lower:]' | tr -d -)
if ! locale -a 2>/dev/null | tr '[:upper:]' '[:lower:]' | grep -qxF "$folded"; then
  echo "SKIP: the locale $lang is not generated (scripts/setup.sh windows generates it)"
  exit 77
fi
export LANG=$lang LC_ALL=$lang
[ -f "$installer" ] || { echo "FAIL: no installer at $installer (make windows makes it)"; exit 1; }
[ -d "$stage" ] && [ -f "$helper" ] || { echo "FAIL: no $stage or $helper (make windows makes them)"; exit 1; }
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
# Screenshots are read from the X server's screen itself (its frame buffer file): the
# server's own copy of the root window (xwd -root) gives some dialogs under openbox as
# black rectangles that the screen shows drawn.
mkdir -p "$work/fb"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp -fbdir "$work/fb" >"$work/xvfb.log" 2>&1 &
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

# A fresh prefix, as a new Windows machine: Wine's own fonts, no Japanese font. It is
# booted on the X server the programs use, and its Wine server serves only that one.
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
bash "$(dirname "$0")/../../scripts/windows/wine_prefix.sh" "$WINEPREFIX"

# The screen as the user sees it, into <work>/shots/<name>.png.
shot() {
  convert "xwd:$work/fb/Xvfb_screen0" "$work/shots/$1.png"
}

# The pack's files below a folder, one relative path a line, sorted.
files_of() {
  (cd "$1" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
}
# The files the installer was made from, and the uninstaller it writes.
expected_files=$({ files_of "$stage"; echo uninstall.dat; } | LC_ALL=C sort)
# Every expected file is in the install folder (and, with "exactly", nothing else).
check_files() {
  local what=$1 missing extra
  missing=$(LC_ALL=C comm -23 <(echo "$expected_files") <(files_of "$pack" 2>/dev/null || true))
  [ -z "$missing" ] || fail "$what: $(wc -l <<<"$missing") file(s) missing: $(head -5 <<<"$missing" | xargs)"
  if [ "${2:-}" = exactly ]; then
    extra=$(LC_ALL=C comm -13 <(echo "$expected_files") <(files_of "$pack" 2>/dev/null || true))
    [ -z "$extra" ] || fail "$what: unexpected file(s): $(head -5 <<<"$extra" | xargs)"
  fi
}
# Every file of the install folder with its identity and time, to see that none changed.
snapshot() {
  (cd "$pack" && find . -type f -printf '%P %i %s %T@\n' | LC_ALL=C sort)
}
# Whether the list of programs holds the pack (asked of Wine's registry itself: the
# registry file is written only when the Wine server ends).
listed() {
  wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Hororo' /v UninstallString \
    >/dev/null 2>&1 </dev/null
}

# 1. Silent install.
start=$(date +%s)
wine "$installer" /S >"$work/install.log" 2>&1 </dev/null || fail "the installer exited with $?"
wineserver -w || true
echo "installed in $(($(date +%s) - start)) s"
pack="$WINEPREFIX/drive_c/Program Files/Hororo"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/ホロロ"
check_files "the silent install" exactly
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
grep -qF '"UninstallString"="\"C:\\Program Files\\Hororo\\uninstall.exe\""' <<<"$listing" ||
  fail "no uninstall in the list of programs"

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
  shot "$program"
  if [ "$program" = "$music_game" ]; then
    # 4. The music, heard on the sound server's monitor.
    timeout 3 parec --raw --format=s16le --channels=1 --rate=8000 -d hororo_test.monitor >"$work/$program.raw" || true
    loud=$(od -An -v -td2 -w2 "$work/$program.raw" | awk '{ v = $1 < 0 ? -$1 : $1; if (v > 300) n++ } END { print n + 0 }')
    echo "$program: $loud loud samples in 3 s of its music"
    [ "$loud" -gt 800 ] || fail "$program: its music is not heard"
  fi
  close_program "$id"
done

# Checks the message box captioned $2 (the check's name $1) as the user meets it: on the
# screen, not black and with text drawn right of its icon; and its text, which the box
# copies with Ctrl+C ("---" lines between caption, text and buttons): the caption and one
# of the texts given after it. Leaves the box open, its window id in box_id.
check_box() {
  local name=$1 title=$2 id x y w h mean dark copied text found=
  shift 2
  id=$(wait_window "$title")
  box_id=$id
  if [ -z "$id" ]; then
    fail "$name: no box captioned \"$title\""
    return 0
  fi
  sleep 1  # its first paint
  shot "$name"
  read -r x y w h < <(xwininfo -id "$id" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /Width:/ { w = $NF } /Height:/ { h = $NF } END { print x, y, w, h }')
  convert "$work/shots/$name.png" -crop "${w}x${h}+${x}+${y}" +repage "$work/shots/$name-box.png"
  mean=$(convert "$work/shots/$name-box.png" -colorspace Gray -format '%[fx:mean]' info:)
  # Dark pixels (text strokes) in the box's upper part, right of the icon.
  dark=$(convert "$work/shots/$name-box.png" -crop "$((w - 60))x$((h * 6 / 10))+60+0" +repage -colorspace Gray \
    -threshold 25% -negate -format '%[fx:round(mean * w * h)]' info:)
  echo "$name: box ${w}x${h}, mean brightness $mean, $dark dark pixels of text"
  awk -v m="$mean" 'BEGIN { exit !(m > 0.6) }' || fail "$name: the box is dark on the screen (mean brightness $mean)"
  [ "$dark" -ge 80 ] || fail "$name: no text drawn in the box ($dark dark pixels)"
  xdotool windowactivate --sync "$id" key --clearmodifiers ctrl+c 2>/dev/null || true
  sleep 0.5
  copied=$(wine "$helper" clipboard 2>/dev/null </dev/null | tr -d '\r' || true)
  printf '%s\n' "$copied" >"$work/$name.txt"
  grep -qxF -- "$title" <<<"$copied" || fail "$name: the box's caption is not \"$title\": $copied"
  for text in "$@"; do
    grep -qxF -- "$text" <<<"$copied" && found=$text
  done
  [ -n "$found" ] || fail "$name: the box does not read \"$1\" (or the like): $copied"
}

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
    shot launcher-started-zunaku
    close_program "$game"
  else
    fail "the launcher's row 4 and start button did not start zunaku"
  fi
  # Row 2 (セッコラ, at 24, 151): an outside program that is not there. The box, titled
  # with the launcher's application title, gives the system's Japanese words for a
  # missing file (Windows', Wine's, or the C library's where the system has none) with
  # the error box's full stop.
  xdotool mousemove --window "$id" 60 167 click 1
  sleep 0.3
  xdotool mousemove --window "$id" 177 471 click 1
  check_box launcher-error ホロロ起動メニュー "指定されたファイルが見つかりません。." "ファイルが見つかりません。." \
    "そのようなファイルやディレクトリはありません."
  if [ -n "$box_id" ]; then
    xdotool windowactivate --sync "$box_id" key --clearmodifiers Return 2>/dev/null || true
    sleep 0.5
    [ -z "$(xdotool search --onlyvisible --name '^ホロロ起動メニュー$' 2>/dev/null)" ] || fail "launcher-error: OK did not close the box"
  fi
  close_program "$id"
else
  fail "the launcher did not open again"
fi

# zunaku played to its end. With the target 1 (addition) every pyramid card is 0 and
# every hand card 1: each free card pairs with the left pile's face-up card. The dialog's
# number box lies at 112, 168 and its button at 352, 163; place n of row r, j-th from the
# right, at 312 + 40 (r - 1) - 80 (j - 1), 16 + 48 (r - 1) (places 15, 21, 28 8 pixels
# further right), 55 x 65, its lower part covered by the next row; the left pile at 536, 48.
id=$(start_program zunaku "${caption[zunaku]}")
dialog=$(wait_window もんだいえらび)
if [ -n "$id" ] && [ -n "$dialog" ]; then
  sleep 0.5
  xdotool windowactivate --sync "$dialog" mousemove --window "$dialog" 164 184 click 1 2>/dev/null || true
  xdotool key --clearmodifiers ctrl+a BackSpace 1
  xdotool mousemove --window "$dialog" 404 190 click 1
  sleep 1
  xdotool windowactivate --sync "$id" 2>/dev/null || true
  sleep 0.5
  for r in 7 6 5 4 3 2 1; do
    for j in $(seq "$r"); do
      n=$((r * (r - 1) / 2 + j)) x=$((312 + 40 * (r - 1) - 80 * (j - 1))) y=$((16 + 48 * (r - 1)))
      case $n in 15 | 21 | 28) x=$((x + 8)) ;; esac
      xdotool mousemove --window "$id" $((x + 27)) $((y + 20)) click 1
      sleep 0.15
      xdotool mousemove --window "$id" 563 80 click 1
      sleep 0.15
    done
  done
  # The completion question, with the record sentence (280 points against none before).
  check_box zunaku-question 確認 "おめでとう！さいこうきろくです。おなじこたえでもういちどやりますか？"
  if [ -n "$box_id" ]; then
    grep -qF 'はい(&Y)' "$work/zunaku-question.txt" && grep -qF 'いいえ(&N)' "$work/zunaku-question.txt" ||
      fail "zunaku-question: not the buttons はい(&Y) and いいえ(&N): $(cat "$work/zunaku-question.txt")"
    xdotool windowactivate --sync "$box_id" key --clearmodifiers Escape 2>/dev/null || true  # いいえ
    sleep 0.5
  fi
  close_program "$id"
else
  fail "zunaku did not open with its problem dialog"
fi
sleep 1
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true

# 5. Changes to an installed pack.
# Runs a command; its exit code into `code`, its standard error into <work>/<name>.err.
run() {
  local name=$1
  shift
  code=0
  "$@" >"$work/$name.log" 2>"$work/$name.err" </dev/null || code=$?
}

# A deployment tool's upgrade: the list of programs' quiet uninstall command, run as it
# stands and waited for, then the new install at once.
run deploy-uninstall wine "$helper" uninstall
[ "$code" -eq 0 ] || fail "the quiet uninstall command exited with $code: $(cat "$work/deploy-uninstall.err")"
[ ! -e "$pack" ] || fail "the quiet uninstall command returned with files left: $(files_of "$pack" | wc -l)"
[ ! -e "$menu" ] || fail "the quiet uninstall command returned with the Start-menu folder left"
listed && fail "the quiet uninstall command returned with the pack still in the list of programs"
run deploy-install wine "$installer" /S
[ "$code" -eq 0 ] || fail "the install after the quiet uninstall exited with $code"
check_files "the install right after the quiet uninstall" exactly

# An uninstaller that hands over to a copy of itself and returns at once (the NSIS
# uninstaller itself, uninstall.dat, run from the folder, as the first versions'
# uninstall.exe was), then an install at once: the install waits for the copy's end.
run handover-uninstall wine "$pack/uninstall.dat" /S
run handover-install wine "$installer" /S
[ "$code" -eq 0 ] || fail "the install right after a handing-over uninstall exited with $code"
check_files "the install right after a handing-over uninstall" exactly

# An install over the pack: the earlier version goes first (its files are made anew,
# where the file system keeps their birth times), a file of the user's own stays.
echo "mine" >"$pack/my-notes.txt"
before=$(stat -c %w "$pack/$launcher.exe")
run reinstall wine "$installer" /S
[ "$code" -eq 0 ] || fail "the install over the pack exited with $code"
check_files "the install over the pack"
if [ "$before" != - ] && [ "$(stat -c %w "$pack/$launcher.exe")" = "$before" ]; then
  fail "the install over the pack wrote over the earlier version's files instead of removing it first"
fi
[ "$(cat "$pack/my-notes.txt" 2>/dev/null)" = mine ] || fail "the install over the pack lost the user's own file"
rm -f "$pack/my-notes.txt"

# While a game runs, and while a help file is held open by a reader: an install and an
# uninstall change nothing, keep the pack in the list of programs, end with exit code 2
# and say what to close.
expect_refused() {
  local what=$1 name=$2 shown=$3
  [ "$code" -eq 2 ] || fail "$what exited with $code, not 2"
  grep -qF -- "$shown" "$work/$name.err" || fail "$what did not say to close $shown: $(cat "$work/$name.err")"
  [ "$(snapshot)" = "$unchanged" ] || fail "$what changed files"
  listed || fail "$what took the pack out of the list of programs"
  [ -f "$menu/${menu_name[$launcher]}.lnk" ] || fail "$what removed the Start-menu entries"
}
id=$(start_program zunaku "${caption[zunaku]}")
if [ -n "$id" ]; then
  sleep 1
  unchanged=$(snapshot)
  run busy-install wine "$installer" /S
  expect_refused "an install while zunaku runs" busy-install ずなくり
  run busy-uninstall wine "$helper" uninstall
  expect_refused "an uninstall while zunaku runs" busy-uninstall ずなくり
  echo "while zunaku runs: install $(cat "$work/busy-install.err")"
  close_program "$id"
else
  fail "zunaku did not open for the install while it runs"
fi
# The first declared help file, held open by a reader.
help=$(jq -r '[.programs[] | .help_file // empty][0] // ""' "$games")
rm -f "$work/release"
wine "$helper" hold "C:\\Program Files\\Hororo\\$help" "Z:${work//\//\\}\\release" >"$work/hold.log" 2>&1 </dev/null &
holder=$!
for _ in $(seq 100); do grep -q held "$work/hold.log" && break; sleep 0.1; done
if grep -q held "$work/hold.log"; then
  unchanged=$(snapshot)
  run held-install wine "$installer" /S
  expect_refused "an install while $help is held open" held-install "$help"
  run held-uninstall wine "$helper" uninstall
  expect_refused "an uninstall while $help is held open" held-uninstall "$help"
else
  fail "$help could not be held open: $(cat "$work/hold.log")"
fi
touch "$work/release"
wait "$holder" || true

# An install by its pages (Enter on each: the licence, the folder, the progress, the
# finish page with "start now" ticked): the launcher starts, in the install folder (it
# finds the games there), as the desktop's shell starts a program.
wine "$installer" >"$work/pages.log" 2>&1 </dev/null &
started=
for _ in $(seq 60); do
  setup=$(xdotool search --onlyvisible --name '^ホロロ セットアップ' 2>/dev/null | head -1 || true)
  [ -n "$setup" ] && xdotool windowactivate --sync "$setup" key --clearmodifiers Return 2>/dev/null
  started=$(xdotool search --onlyvisible --name "^${caption[$launcher]}\$" 2>/dev/null | head -1 || true)
  [ -n "$started" ] && break
  sleep 1
done
if [ -n "$started" ]; then
  sleep 1
  shot finish-page-started-launcher
  xdotool mousemove --window "$started" 60 300 click 1
  sleep 0.3
  xdotool mousemove --window "$started" 177 471 click 1
  game=$(wait_window "${caption[zunaku]}")
  [ -n "$game" ] || fail "the launcher started by the finish page did not find zunaku in its working folder"
  [ -z "$game" ] || close_program "$game"
  close_program "$started"
else
  fail "the finish page's start now did not start the launcher"
fi
check_files "the install by its pages" exactly
sleep 1
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true

# 6. Silent uninstall, as the documentation gives it: everything is gone when it returns.
run uninstall wine "$pack/uninstall.exe" /S
[ "$code" -eq 0 ] || fail "the uninstaller exited with $code"
[ ! -e "$pack" ] || fail "left behind: $(cd "$pack" && find . | head -20 | tr '\n' ' ')"
[ ! -e "$menu" ] || fail "the Start-menu folder is left behind"
listed && fail "still in the list of programs"
wineserver -w || true
[ -z "$(entry)" ] || fail "still in the registry's list of programs"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed; screenshots and logs in $work"
  exit 1
fi
echo "installer ($lang): installed, ${#programs[@]} windows, a game from the launcher, the error box and zunaku's question," \
  "music heard, upgrades, refusals while in use, the finish page's start, uninstalled"
