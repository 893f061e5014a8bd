#!/usr/bin/env bash
# The private PulseAudio server of the Windows sound test, which runs under Wine: Wine's
# sound driver plays into the server's null sinks, whose monitors are recorded so that
# the test hears what was played.
#
#   windows_sound_server.sh run <command>...
#       What ctest runs the test with. Makes a private folder, points the command's
#       sound (PULSE_SERVER) at a socket in it, runs the command and, however it ends,
#       stops every process the test started there (by the ids it wrote down) and
#       removes the folder. Where pulseaudio, pactl, pacat or parec is missing, the
#       command is told so (HORORO_SOUND_SKIP) and the test skips.
#
#   windows_sound_server.sh <step> <folder> <token> [argument]
#       What the test runs, from inside Wine (a Windows program cannot wait for a Unix
#       one: each step writes its answer to <folder>/<token>.out and then makes
#       <folder>/<token>.done):
#         start           starts the server (again, on the same socket), keeps each
#                         null sink working in small steps and records its monitor;
#                         makes <folder>/<token>.answered as soon as the server
#                         answers and <folder>/<token>.stream once a stream of the
#                         test program is on it; answers the recordings' number once
#                         sound data flows;
#         kill            kills the server the way a crash ends it, with its helpers;
#         default <sink>  makes a sink the default output;
#         streams         answers how many playback streams other than the
#                         helpers' are on the server.
#
# The sinks are hororo_test (the default) and hororo_other. Each start records into
# <folder>/<sink>.<number>.raw: signed 16-bit mono at 48000 Hz.
set -uo pipefail
sinks=(hororo_test hororo_other)

step=${1:?usage: windows_sound_server.sh run <command>... | <step> <folder> <token> [argument]}

if [ "$step" = run ]; then
  shift
  # shellcheck source=SCRIPTDIR/../../testing/private_folder.sh
  source "$(dirname "$0")/../../testing/private_folder.sh"
  private_folder windows-sound KILL
  missing=
  for tool in pulseaudio pactl pacat parec; do
    path=$(command -v "$tool") || { missing+=" $tool"; continue; }
    echo "$tool=$path" >>"$folder/tools"
  done
  if [ -n "$missing" ]; then
    export HORORO_SOUND_SKIP="no private sound server, missing:$missing (Debian's pulseaudio and pulseaudio-utils)"
  fi
  export HORORO_SOUND_DIR=$folder HORORO_SOUND_HELPER=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")
  export PULSE_SERVER=unix:$folder/pulse/native PULSE_COOKIE=$folder/cookie
  run_and_end "$@"
fi

folder=${2:?the folder}
token=${3:?the token}
argument=${4:-}
out=$folder/$token.out
# shellcheck disable=SC1091
while IFS='=' read -r name path; do declare "$name=$path"; done <"$folder/tools"
export PULSE_SERVER=unix:$folder/pulse/native PULSE_COOKIE=$folder/cookie
log=$folder/helper.log

answer() {
  echo "$1" >"$out.part"
  mv "$out.part" "$out"
  touch "$folder/$token.done"
  exit 0
}

answers() { "$pactl" info >/dev/null 2>&1; }

stop() {  # <pid file>: kills the process it names, if it still runs
  [ -e "$1" ] || return 0
  kill -9 "$(cat "$1")" 2>/dev/null
  rm -f "$1"
}

size() { stat -c %s "$1" 2>/dev/null || echo 0; }

# How many playback streams the server holds, the keepers aside.
streams() {
  local list
  list=$("$pactl" list sink-inputs 2>>"$log") || return 1
  grep -E '^\s*application\.name = ' <<<"$list" | grep -vc '"hororo-keeper"' || true  # 0 is no failure
}

case $step in
  start)
    if [ -e "$folder/server.pid" ] && kill -0 "$(cat "$folder/server.pid")" 2>/dev/null; then
      answer "$(cat "$folder/number")"
    fi
    number=$(($(cat "$folder/number" 2>/dev/null || echo 0) + 1))
    echo "$number" >"$folder/number"
    mkdir -p "$folder/pulse"
    # Nothing of it outside the folder, and no session bus (it would take the
    # desktop's names there). The quiet source is the default input, so that a change
    # of the default output does not move the recordings of the monitors along.
    loads=()
    for sink in "${sinks[@]}"; do loads+=("--load=module-null-sink rate=48000 sink_name=$sink"); done
    env -u DISPLAY HOME="$folder" XDG_RUNTIME_DIR="$folder" XDG_CONFIG_HOME="$folder/config" \
      PULSE_RUNTIME_PATH="$folder/pulse" PULSE_STATE_PATH="$folder/state" \
      DBUS_SESSION_BUS_ADDRESS="unix:path=$folder/no-session-bus" \
      "$pulseaudio" -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no "${loads[@]}" \
      --load="module-null-source source_name=hororo_quiet" \
      --load="module-native-protocol-unix auth-anonymous=1 socket=$folder/pulse/native" \
      </dev/null >>"$folder/server.log" 2>&1 &
    echo $! >"$folder/server.pid"
    for _ in $(seq 1000); do answers && break; sleep 0.01; done
    answers || answer failed
    touch "$folder/$token.answered"
    # And once a stream of the test program is on it (for up to half a minute).
    (
      for _ in $(seq 1500); do
        [ "$(streams)" -gt 0 ] 2>/dev/null && { touch "$folder/$token.stream"; break; }
        sleep 0.01
      done
    ) </dev/null >/dev/null 2>&1 &
    "$pactl" set-default-source hororo_quiet >>"$log" 2>&1
    for sink in "${sinks[@]}"; do
      # A null sink left alone renders two seconds at a time; a stream of silence with
      # a few milliseconds of latency keeps it working in small steps, as a sound card.
      "$pacat" --playback --client-name=hororo-keeper --raw --format=s16le --rate=48000 --channels=1 \
        --latency-msec=4 --device="$sink" </dev/zero >>"$log" 2>&1 &
      echo $! >"$folder/keeper-$sink.pid"
      "$parec" --client-name=hororo-recorder --raw --format=s16le --rate=48000 --channels=1 \
        --latency-msec=5 --device="$sink.monitor" >"$folder/$sink.$number.raw" 2>>"$log" </dev/null &
      echo $! >"$folder/recorder-$sink.pid"
    done
    # Until every recording has run for a while: a fresh null sink holds everything for
    # its first seconds.
    for sink in "${sinks[@]}"; do
      file=$folder/$sink.$number.raw
      for _ in $(seq 500); do [ "$(size "$file")" -gt 19200 ] && break; sleep 0.02; done
      [ "$(size "$file")" -gt 19200 ] || answer failed
    done
    answer "$number"
    ;;
  kill)
    stop "$folder/server.pid"
    for sink in "${sinks[@]}"; do
      stop "$folder/keeper-$sink.pid"
      stop "$folder/recorder-$sink.pid"
    done
    answer done
    ;;
  default)
    if "$pactl" set-default-sink "$argument" >>"$log" 2>&1; then answer done; else answer failed; fi
    ;;
  streams)
    count=$(streams) || answer failed
    answer "$count"
    ;;
  *)
    answer "unknown step $step"
    ;;
esac
