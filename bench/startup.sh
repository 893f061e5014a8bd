#!/usr/bin/env bash
# Start-up benchmark: time from process start to the main window being mapped, and
# peak memory at start-up (VmHWM when the main window is mapped), for a bare Qt
# window and for every program of the pack that <build>/games.json lists. Each program is
# measured REPS times (default 5), the runs interleaved; the table shows the medians
# and each program's ratio to the bare window, which must stay within TARGET
# (default 1.1) on both figures. The peak after SETTLE_MS (default 1000) more is
# shown too, for information: it includes what a program does once it runs, such as
# the background music that starts within a timer tick.
#
#   bench/startup.sh <build-folder>
#
# Runs under its own Xvfb unless DISPLAY is set. Exits with 1 when a program misses
# the target or cannot be measured.
set -euo pipefail

usage() { echo "usage: $0 <build-folder>" >&2; exit 2; }
[ $# -eq 1 ] || usage
build=$(cd "$1" && pwd) || usage
reps=${REPS:-5}
target=${TARGET:-1.1}
settle_ms=${SETTLE_MS:-1000}
run_dir=$build/run
bare=$build/bench/bench_bare
mapwait=$build/bench/mapwait
# The pack's programs as their folders declare them.
[ -r "$build/games.json" ] || { echo "$build/games.json is missing: configure the tree first" >&2; exit 2; }
command -v jq >/dev/null || { echo "jq is missing: run scripts/setup.sh bench" >&2; exit 2; }
mapfile -t programs < <(jq -r '.programs[].program' "$build/games.json")

for tool in "$bare" "$mapwait"; do
  [ -x "$tool" ] || { echo "$tool is missing: build the tree first (make build)" >&2; exit 2; }
done

cleanup=()
on_exit() { for c in "${cleanup[@]}"; do eval "$c"; done; }
trap on_exit EXIT

# Windows must really be mapped: use X, never the headless platform.
unset QT_QPA_PLATFORM
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d)
  export XDG_RUNTIME_DIR
  cleanup+=("rm -rf '$XDG_RUNTIME_DIR'")
fi

if [ -z "${DISPLAY:-}" ]; then
  # shellcheck source=../scripts/xvfb.sh
  . "$(dirname "$0")/../scripts/xvfb.sh"
  start_xvfb 1280x1024x24 || exit 2
  cleanup+=("kill $xvfb_pid 2>/dev/null; wait $xvfb_pid 2>/dev/null || true")
fi

# The programs to measure: the bare window first, then those that are built.
names=(bare)
paths=("$bare")
for p in "${programs[@]}"; do
  if [ -x "$run_dir/$p" ]; then names+=("$p"); paths+=("$run_dir/$p"); fi
done

results=$(mktemp)
cleanup+=("rm -f '$results'")

measure() {  # name path -> appends "name map_ms start_kib settled_kib" to the results
  local out
  if out=$("$mapwait" --settle-ms "$settle_ms" "$run_dir" "$2" 2>/dev/null); then
    local ms=${out#map_ms=}; ms=${ms%% *}
    local start=${out#*start_kib=}; start=${start%% *}
    local kib=${out##*hwm_kib=}
    echo "$1 $ms $start $kib" >>"$results"
  else
    echo "$1 failed" >>"$results"
  fi
}

echo "Start-up benchmark on $DISPLAY: ${#names[@]} programs, $reps runs each, settle ${settle_ms} ms" >&2
# One run of each first, not counted, so that every program starts with its files cached.
for i in "${!names[@]}"; do "$mapwait" --settle-ms 0 "$run_dir" "${paths[$i]}" >/dev/null 2>&1 || true; done
for rep in $(seq "$reps"); do
  for i in "${!names[@]}"; do measure "${names[$i]}" "${paths[$i]}"; done
  echo "  run $rep of $reps done" >&2
done

median() {  # name column -> median of that column over the program's runs
  awk -v n="$1" -v c="$2" '$1 == n && $2 != "failed" { print $c }' "$results" | sort -g |
    awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

bare_ms=$(median bare 2)
bare_kib=$(median bare 3)
[ "$bare_ms" != "-" ] || { echo "the bare window could not be measured" >&2; exit 1; }

status=0
printf '%-10s %12s %8s %14s %8s %16s  %s\n' program "map (ms)" ratio "peak (MiB)" ratio "settled (MiB)" "target ${target}x"
for name in "${names[@]}"; do
  ms=$(median "$name" 2)
  kib=$(median "$name" 3)
  settled=$(median "$name" 4)
  failed=$(awk -v n="$name" '$1 == n && $2 == "failed"' "$results" | wc -l)
  if [ "$ms" = "-" ]; then
    printf '%-10s %12s %8s %14s %8s %16s  %s\n' "$name" - - - - - "FAIL (no window)"
    status=1
    continue
  fi
  read -r ms_ratio kib_ratio verdict < <(awk -v m="$ms" -v bm="$bare_ms" -v k="$kib" -v bk="$bare_kib" -v t="$target" \
    'BEGIN { r1 = m / bm; r2 = k / bk; printf "%.2f %.2f %s\n", r1, r2, (r1 <= t && r2 <= t) ? "PASS" : "FAIL" }')
  [ "$name" = bare ] && verdict="(reference)"
  [ "$failed" -eq 0 ] || verdict="$verdict, $failed of $reps runs failed"
  [ "${verdict%% *}" != FAIL ] && [ "$failed" -eq 0 ] || status=1
  printf '%-10s %12.1f %8s %14.1f %8s %16.1f  %s\n' "$name" "$ms" "$ms_ratio" "$(awk -v k="$kib" 'BEGIN { print k / 1024 }')" \
    "$kib_ratio" "$(awk -v k="$settled" 'BEGIN { print k / 1024 }')" "$verdict"
done
exit $status
