# shellcheck shell=bash
# The cache the Windows and web builds keep their third-party libraries in (Qt, chmlib),
# sourced by the scripts that build them (scripts/windows/build_*.sh, scripts/web/build_*.sh).
#
# A library is built once into a folder outside the clone, keyed by its recipe (the
# files and words given), and reused by every later run with the same recipe; a changed
# recipe builds it anew. The caller defines build(), which installs into $prefix using
# $work for its sources and objects, and then calls
#
#   cached_build <name> <what it builds, for messages> <recipe file>... [-- <recipe words>]
#
# which prints the install folder on standard output and exits. build() runs in a
# subshell with errexit on, its output in a log beside the folder, so that the first
# failing step stops it: a library whose build failed half way is never taken as built.
#
# HORORO_CACHE (default ~/.cache/hororo) moves the cache.

cached_build() {
  local name=$1 what=$2
  shift 2
  local files=() words=
  while [ $# -gt 0 ]; do
    if [ "$1" = -- ]; then
      shift
      words=$*
      break
    fi
    files+=("$1")
    shift
  done
  local cache=${HORORO_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/hororo}
  local key
  key=$(cat "${files[@]}" <(echo "$words") | sha256sum | cut -c1-12)
  prefix=$cache/$name-$key
  if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
  fi
  work=$cache/$name-build-$key
  local log=$cache/$name-$key.log
  rm -rf "$work" "$prefix"
  mkdir -p "$work" "$prefix"
  echo "Building $what into $prefix (log: $log); this takes a while the first time" >&2
  local start status
  start=$(date +%s)
  # errexit is set inside the subshell: it takes the caller's otherwise, which is off
  # here so that the status can be read (and set -e would not hold inside a condition).
  set +e
  (set -e; build) >"$log" 2>&1
  status=$?
  set -e
  if [ $status -ne 0 ]; then
    echo "$what failed to build; the end of $log:" >&2
    grep -m 20 -B 2 -A 6 -E '^FAILED|error:|CMake Error' "$log" >&2 || tail -40 "$log" >&2
    exit 1
  fi
  echo "$what built in $(($(date +%s) - start)) s" >>"$log"
  rm -rf "$work"
  touch "$prefix/.complete"
  echo "$prefix"
  exit 0
}
