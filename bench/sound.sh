#!/usr/bin/env bash
# Sound benchmark: how soon a play is heard, how soon the sound comes back after the
# sound server restarts, and what a music game's sound costs in memory. Starts a
# private PulseAudio server with a null sink (in a folder of its own, stopped again by
# its process id) and records the sink's monitor:
#
#   - floor: a stream that is already open, written to directly (sound_floor): what the
#     server and the recording add by themselves;
#   - cues: "maru1.wav" and "batu1.wav" through the pack's media player (sound_lag):
#     the first play of a process whose player made its output ready beforehand, as a
#     player in a window does once the window is drawn (the first cue of a game); the
#     first play of a process that made nothing ready (it loads the sound output module
#     and meets the server on the play; for information); and the plays after it;
#   - music: the first play of "game3.wav" after start-up, opened first and then
#     played, as a music game's timer does (nothing made ready: the games that play
#     their music as the window opens make the output ready at that same moment);
#   - return (sound_return, with a server of its own): the server killed while the
#     music loop plays and started again after 0.3 s and after 5 s; the time from its
#     return until the music's stream is on it again, and until the music is heard
#     (a freshly started null sink holds everything new for its first two seconds:
#     that floor is the test server's, not the program's);
#   - memory: the peak memory of the games that play music (as <build>/games.json lists
#     them), settled with their music playing, against the bare window (all under Xvfb, as bench/startup.sh measures
#     them), and whether each game's music was heard meanwhile.
#
# Times run from the call of the play to the first sample at -40 dBFS in the monitor,
# so they include the sound's own start (a few milliseconds, shown as "onset").
#
#   bench/sound.sh <build-folder>
#
# The windows are measured under an Xvfb of the script's own unless DISPLAY is set.
# REPS (default 5) processes are measured for each figure; the table shows medians and
# the range. Targets: first cue of a game and later cues <= 10 ms, first music play <=
# 60 ms, music heard again <= 3000 ms after the server's return, music games settled
# memory <= 1.2 x the bare window. Exits with 1 when one is missed or cannot be measured.
# Where pulseaudio is not installed (scripts/setup.sh leaves it out beside PipeWire's
# sound server), the benchmark is skipped with a line saying why, and exits with 0.
set -euo pipefail

usage() { echo "usage: $0 <build-folder>" >&2; exit 2; }
[ $# -eq 1 ] || usage
build=$(cd "$1" && pwd) || usage
reps=${REPS:-5}
settle_ms=${SETTLE_MS:-3000}
run_dir=$build/run
lag=$build/bench/sound_lag
floor=$build/bench/sound_floor
mapwait=$build/bench/mapwait
bare=$build/bench/bench_bare

return_tool=$build/bench/sound_return
[ -r "$build/games.json" ] || { echo "$build/games.json is missing: configure the tree first" >&2; exit 2; }
command -v jq >/dev/null || { echo "jq is missing: run scripts/setup.sh bench" >&2; exit 2; }
mapfile -t music_games < <(jq -r '.programs[] | select(.music) | .program' "$build/games.json")

for tool in "$lag" "$floor" "$return_tool" "$mapwait" "$bare" "$run_dir/hororo_audio.so"; do
  [ -e "$tool" ] || { echo "$tool is missing: build the tree first (make build)" >&2; exit 2; }
done
for game in "${music_games[@]}"; do
  [ -e "$run_dir/$game" ] || { echo "$run_dir/$game is missing: build the tree first (make build)" >&2; exit 2; }
done
if ! command -v pulseaudio >/dev/null; then
  echo "Sound benchmark skipped: pulseaudio is not installed. scripts/setup.sh bench leaves it out where" \
    "installing it would remove the desktop's own sound server (PipeWire's pipewire-audio); the benchmark" \
    "runs where pulseaudio can be installed."
  exit 0
fi
for tool in parec pactl Xvfb xdpyinfo od; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/setup.sh bench" >&2; exit 2; }
done

cleanup=()
on_exit() { for ((i = ${#cleanup[@]} - 1; i >= 0; i--)); do eval "${cleanup[$i]}"; done; }
trap on_exit EXIT

work=$(mktemp -d)
chmod 700 "$work"
cleanup+=("rm -rf '$work'")

# The private server: nothing of it outside $work, and nothing else talks to it (no
# session bus either: it would take the desktop's names there, or have one started).
sink=hororo_bench
env -u DISPLAY HOME="$work" XDG_RUNTIME_DIR="$work" XDG_CONFIG_HOME="$work/config" PULSE_RUNTIME_PATH="$work/pulse" \
  PULSE_STATE_PATH="$work/state" DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-session-bus" \
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
  --load="module-native-protocol-unix auth-anonymous=1 socket=$work/pulse/native" \
  --load="module-null-sink sink_name=$sink rate=48000" >"$work/server.log" 2>&1 &
server_pid=$!
cleanup+=("kill $server_pid 2>/dev/null; wait $server_pid 2>/dev/null || true")
unset PULSE_SERVER
export XDG_RUNTIME_DIR=$work PULSE_RUNTIME_PATH=$work/pulse PULSE_COOKIE=$work/cookie
for _ in $(seq 200); do
  pactl info >/dev/null 2>&1 && break
  kill -0 "$server_pid" 2>/dev/null || { cat "$work/server.log" >&2; echo "the sound server did not start" >&2; exit 2; }
  sleep 0.05
done
pactl info >/dev/null 2>&1 || { echo "the sound server did not answer" >&2; exit 2; }

results=$work/results
: >"$results"
record() { echo "$1 $2" >>"$results"; }  # figure value

echo "Sound benchmark: private PulseAudio server, null sink $sink, $reps runs a figure" >&2
cues=(maru1.wav batu1.wav maru1.wav batu1.wav maru1.wav batu1.wav)
for rep in $(seq "$reps"); do
  out=$("$floor" "$sink.monitor" 5 || true)
  while read -r line; do [ -n "$line" ] && record floor "${line#floor_ms=}"; done <<<"$out"
  out=$(cd "$run_dir" && "$lag" --open-first "$sink.monitor" "$run_dir" game3.wav || true)
  while read -r name value onset; do
    [ -n "$name" ] || continue
    record music "${value#lag_ms=}"
    record music_onset "${onset#onset_ms=}"
  done <<<"$out"
  out=$(cd "$run_dir" && "$lag" --prepared "$sink.monitor" "$run_dir" "${cues[@]}" || true)
  first=1
  while read -r name value onset; do
    [ -n "$name" ] || continue
    if [ $first -eq 1 ]; then record cue_first "${value#lag_ms=}"; first=0; else record cue "${value#lag_ms=}"; fi
    record cue_onset "${onset#onset_ms=}"
  done <<<"$out"
  out=$(cd "$run_dir" && "$lag" "$sink.monitor" "$run_dir" "${cues[0]}" || true)
  while read -r name value onset; do
    [ -n "$name" ] && record cue_cold "${value#lag_ms=}"
  done <<<"$out"
  echo "  timing run $rep of $reps done" >&2
done

# The server's return: sound_return starts (and kills) a server of its own.
outages=()
for _ in $(seq "$reps"); do outages+=(300 5000); done
out=$("$return_tool" "$run_dir" "${outages[@]}" 2>"$work/return.log" || true)
grep -v '^No sound output' "$work/return.log" >&2 || true
while read -r outage stream heard; do
  [ -n "$outage" ] || continue
  outage=${outage#outage_ms=}
  record "stream_$outage" "${stream#stream_ms=}"
  record "heard_$outage" "${heard#heard_ms=}"
done <<<"$out"
echo "  return runs done" >&2

# Memory under X (an Xvfb of its own unless DISPLAY is set): windows must really be mapped.
unset QT_QPA_PLATFORM
if [ -z "${DISPLAY:-}" ]; then
  # shellcheck source=../scripts/xvfb.sh
  . "$(dirname "$0")/../scripts/xvfb.sh"
  start_xvfb 1280x1024x24 || exit 2
  cleanup+=("kill $xvfb_pid 2>/dev/null; wait $xvfb_pid 2>/dev/null || true")
fi

# Each run's monitor, recorded at a low rate while the game runs: its music must be heard.
loud() {  # raw file -> loud samples (above -40 dBFS)
  od -An -v -t d2 -w2 "$1" | awk '$1 > 327 || $1 < -327 { n++ } END { print n + 0 }'
}
parec_pid=
cleanup+=('[ -z "$parec_pid" ] || { kill "$parec_pid"; wait "$parec_pid"; } 2>/dev/null || true')
names=(bare "${music_games[@]}")
for name in "${names[@]}"; do  # once each first, not counted, so that files are cached
  [ "$name" = bare ] && program=$bare || program=$run_dir/$name
  "$mapwait" --settle-ms 0 "$run_dir" "$program" >/dev/null 2>&1 || true
done
for rep in $(seq "$reps"); do
  for name in "${names[@]}"; do
    [ "$name" = bare ] && program=$bare || program=$run_dir/$name
    parec --device="$sink.monitor" --raw --format=s16le --rate=8000 --channels=1 >"$work/monitor.raw" 2>/dev/null &
    parec_pid=$!
    if out=$("$mapwait" --settle-ms "$settle_ms" "$run_dir" "$program" 2>/dev/null); then
      record "mem_$name" "${out##*hwm_kib=}"
    fi
    { kill "$parec_pid"; wait "$parec_pid"; } 2>/dev/null || true
    parec_pid=
    [ "$name" = bare ] || record "heard_$name" "$(loud "$work/monitor.raw")"
  done
  echo "  memory run $rep of $reps done" >&2
done

stats() {  # figure -> "median min max count"
  awk -v f="$1" '$1 == f && $2 != "-" { print $2 }' "$results" | sort -g |
    awk '{ v[NR] = $1 } END { if (NR == 0) { print "- - - 0"; exit }
      m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; print m, v[1], v[NR], NR }'
}
missed() { awk -v f="$1" '$1 == f && $2 == "-"' "$results" | wc -l; }

status=0
printf '%-42s %9s %9s %9s %6s  %s\n' figure median min max runs verdict
row() {  # label figure target(empty: none)
  local median min max count verdict
  read -r median min max count <<<"$(stats "$2")"
  if [ "$count" -eq 0 ]; then
    printf '%-42s %9s %9s %9s %6s  %s\n' "$1" - - - 0 "FAIL (not measured)"
    status=1
    return
  fi
  verdict=""
  if [ -n "$3" ]; then
    verdict=$(awk -v m="$median" -v t="$3" 'BEGIN { print (m <= t) ? "PASS" : "FAIL" }')
    verdict="$verdict (target <= $3 ms)"
    [ "${verdict%% *}" = PASS ] || status=1
  fi
  local lost
  lost=$(missed "$2")
  if [ "$lost" -gt 0 ]; then verdict="$verdict, $lost never heard"; status=1; fi
  printf '%-42s %9.1f %9.1f %9.1f %6s  %s\n' "$1" "$median" "$min" "$max" "$count" "$verdict"
}
row "floor: stream already open (ms)" floor ""
row "cue: first of a game, output made ready (ms)" cue_first 10
row "cue: later plays (ms)" cue 10
row "cue: first of a process, nothing ready (ms)" cue_cold ""
row "music: first play after start-up (ms)" music 60
read -r cue_onset _ <<<"$(stats cue_onset)"
read -r music_onset _ <<<"$(stats music_onset)"
echo "(the sounds' own onset is part of each time: cues ${cue_onset} ms on average at the median, music ${music_onset} ms)"
row "return after 0.3 s: music stream back (ms)" stream_300 ""
row "return after 0.3 s: music heard (ms)" heard_300 3000
row "return after 5 s: music stream back (ms)" stream_5000 ""
row "return after 5 s: music heard (ms)" heard_5000 3000
echo "(times from the restarted server's answer; its null sink holds new sound for its first two seconds)"

read -r bare_kib _ _ bare_n <<<"$(stats mem_bare)"
printf 'memory settled after %s ms with the music playing (target <= 1.2x the bare window):\n' "$settle_ms"
if [ "$bare_n" -eq 0 ]; then
  echo "  bare window: could not be measured  FAIL"
  status=1
else
  printf '  %-8s %6.1f MiB\n' bare "$(awk -v k="$bare_kib" 'BEGIN { print k / 1024 }')"
fi
for game in "${music_games[@]}"; do
  read -r game_kib _ _ game_n <<<"$(stats "mem_$game")"
  quiet=$(awk -v f="heard_$game" '$1 == f && $2 == 0' "$results" | wc -l)
  if [ "$bare_n" -eq 0 ] || [ "$game_n" -eq 0 ]; then
    printf '  %-8s could not be measured  FAIL\n' "$game"
    status=1
    continue
  fi
  read -r ratio verdict <<<"$(awk -v k="$game_kib" -v b="$bare_kib" \
    'BEGIN { r = k / b; printf "%.2f %s\n", r, (r <= 1.2) ? "PASS" : "FAIL" }')"
  [ "$verdict" = PASS ] || status=1
  heard_note="its music heard in every run"
  if [ "$quiet" -gt 0 ]; then heard_note="its music NOT heard in $quiet run(s): FAIL"; status=1; fi
  printf '  %-8s %6.1f MiB  ratio %s  %s, %s\n' "$game" "$(awk -v k="$game_kib" 'BEGIN { print k / 1024 }')" "$ratio" \
    "$verdict" "$heard_note"
done
exit $status
