#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages that a make command needs, and no more: building
# and running the pack never adds a fuzzing compiler, the package checkers or a sound
# server to a family's desktop. Does nothing when everything is already there; uses
# apt-get as root and sudo otherwise. Nothing already installed is ever removed: apt
# refuses (--no-remove) instead of making room, and a package that could only come in
# by removing another is left out with a line saying so, where a need can go without
# it (see can_go_without).
#
#   scripts/setup.sh [need ...]
#
#   build     (the default) building the pack and running it: make build, make run
#   package   and making the Debian package: make package
#   test      and what the tests check with: make test, make fuzz
#   bench     and what the benchmarks measure with: make bench, make bench-sound
#   windows   and the Windows build and its tests under Wine: make windows, make test-windows
#   web       and the browser build: make web, make run-web
#   test-web  and its tests in headless Chromium: make test-web
set -euo pipefail

# Building and running. Sound goes to the desktop's sound server (PulseAudio, or
# PipeWire's PulseAudio service) through the PulseAudio client library (libpulse-dev
# brings it).
build=(
  g++ cmake ninja-build make pkg-config
  qt6-base-dev libpulse-dev
  # the windows' fonts and Qt's own texts in Japanese, loaded at run time
  fonts-ipafont-gothic fonts-ipafont-mincho fonts-dejavu-core qt6-translations-l10n
  # the tests are built with the programs
  libgtest-dev
  # the help files: read with chmlib, compiled from their pages with chmcmd
  fp-utils libchm-dev
  # the start-up benchmark's map-waiting tool, built with the programs
  libx11-dev
)
# The Debian package: cpack's dependency scan and file checks.
package=(dpkg-dev file)
# The tests: the fuzz targets (clang and libFuzzer), the package and its checkers
# (the package test runs with the others), and the private sound server that the sound
# output's tests start (pulseaudio, with null sinks) and drive (pactl from
# pulseaudio-utils), and the session bus (dbus-daemon) of the test that the sound output
# stays calm on a desktop without a sound server; and the screen reader's bridge of the
# help window's heap test: a private X server, a session bus and its client, and the
# accessibility bus that comes up on it.
test=(
  clang-14 libclang-rt-14-dev libfuzzer-14-dev
  "${package[@]}" lintian desktop-file-utils appstream man-db
  # the package's test reads the build's list of programs (games.json)
  jq
  pulseaudio pulseaudio-utils dbus-daemon
  xvfb dbus-bin at-spi2-core
)
# The benchmarks: a private X server for the windows, the private sound server, and jq
# for the build's list of programs (games.json).
bench=(xvfb xauth x11-utils pulseaudio pulseaudio-utils jq)
# The Windows build (make windows, make test-windows): the cross compiler, the Qt and
# chmlib sources (apt-get source needs dpkg-dev), the installer tool, Wine to run the
# tests and the installer, and for the installer's test a private X server with a window
# manager, input and screenshots, and the private sound server that Wine plays to. The
# tests run in a Japanese Windows too (Wine under LANG=ja_JP.UTF-8): the locale's data
# (locales) and the C library's Japanese messages (libc-l10n), generated below.
windows=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix dpkg-dev patch nsis
  wine wine64 fonts-wine locales libc-l10n
  # the X libraries Wine's display driver loads when it finds them (apt only recommends them)
  libxrender1 libxrandr2 libxi6 libxcursor1 libxcomposite1 libxinerama1 libxfixes3 libxxf86vm1
  xvfb xauth x11-utils x11-apps openbox xdotool imagemagick pulseaudio pulseaudio-utils
  # the installer's test reads the build's list of programs (games.json)
  jq
)
# The browser build (make web): Debian's emscripten (its optimiser needs Debian's acorn),
# the Qt and chmlib sources (apt-get source needs dpkg-dev), the fonts' cutter
# (fonttools), the precompressed files (brotli; gzip is essential) and the server
# (python3).
web=(emscripten node-acorn dpkg-dev python3 python3-fonttools brotli)
# Its tests (make test-web): Debian's Chromium, driven through puppeteer-core from the
# npm registry; Firefox ESR (through puppeteer-core too) and WebKitGTK (Safari's engine,
# through its WebDriver) on a private X server. A Node.js that brings its own npm
# (NodeSource's) stands for Debian's npm, which could not be installed beside it.
test_web=(chromium firefox-esr webkit2gtk-driver xvfb)
command -v npm >/dev/null 2>&1 || test_web+=(npm)
# What the needs above can go without where apt cannot install it beside what the
# machine has, and what is skipped then. The private sound server (pulseaudio) cannot
# stand beside PipeWire's PulseAudio service (pipewire-audio, the sound server of
# Debian 12's desktops), which apt would remove to make room. The sound-server tests
# and the sound benchmark run everywhere else: a bare system, CI, a desktop on
# PulseAudio.
declare -A can_go_without=(
  [pulseaudio]="the sound-server tests and the sound benchmark are skipped"
)

# Locales that a need runs its programs under, generated (as root) where they are missing.
declare -A locales_of=([windows]="ja_JP.UTF-8")

packages=("${build[@]}")
wanted_locales=()
for need in "$@"; do
  [ -n "${locales_of[$need]:-}" ] && wanted_locales+=(${locales_of[$need]})
  case $need in
    build) ;;
    package) packages+=("${package[@]}") ;;
    test) packages+=("${test[@]}") ;;
    bench) packages+=("${bench[@]}") ;;
    windows) packages+=("${windows[@]}") ;;
    web) packages+=("${web[@]}") ;;
    test-web) packages+=("${web[@]}" "${test_web[@]}") ;;
    *)
      echo "usage: $0 [build|package|test|bench|windows|web|test-web]..." >&2
      exit 2
      ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  [[ " ${missing[*]} " == *" $p "* ]] && continue  # named by two needs
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

# The locales missing from the machine's generated ones (`locale -a` writes ja_JP.UTF-8
# as ja_JP.utf8).
missing_locales=()
for l in "${wanted_locales[@]}"; do
  folded=$(echo "${l%%.*}.${l#*.}" | tr '[:upper:]' '[:lower:]' | tr -d -)
  locale -a 2>/dev/null | tr '[:upper:]' '[:lower:]' | grep -qxF "$folded" || missing_locales+=("$l")
done

if [ ${#missing[@]} -eq 0 ] && [ ${#missing_locales[@]} -eq 0 ]; then
  exit 0
fi

# apt never removes anything here: it refuses instead (--no-remove).
install=(apt-get install -y -qq --no-install-recommends --no-remove)

# Keeps in `wanted` the packages of "$@" that apt can install, and leaves out, with a
# line saying why, those a need can go without that apt could install only by
# removing something. apt's simulation needs no root.
sort_out() {
  wanted=()
  local p removed
  for p in "$@"; do
    if [ -n "${can_go_without[$p]:-}" ] && ! "${install[@]}" -s "$p" >/dev/null 2>&1; then
      removed=$({ apt-get install -s -qq --no-install-recommends "$p" 2>/dev/null || true; } |
        awk '$1 == "Remv" { print $2 }' | xargs)
      if [ -n "$removed" ]; then
        echo "Leaving out $p: installing it would remove $removed, which this machine uses." \
          "Without it ${can_go_without[$p]} here; they run where $p can be installed." >&2
        continue
      fi
    fi
    wanted+=("$p")
  done
}

# First with the package lists at hand, so that a machine that only lacks what it
# cannot take asks for no root; then again once the lists are fresh.
sort_out "${missing[@]}"
if [ ${#wanted[@]} -eq 0 ] && [ ${#missing_locales[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  run=()
elif command -v sudo >/dev/null 2>&1; then
  run=(sudo)
else
  echo "These packages or locales are missing and neither root nor sudo is available:" \
    "${wanted[*]} ${missing_locales[*]}" >&2
  exit 1
fi

if [ ${#wanted[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  "${run[@]}" apt-get update -qq
  sort_out "${wanted[@]}"
  if [ ${#wanted[@]} -gt 0 ]; then
    echo "Installing: ${wanted[*]}"
    "${run[@]}" "${install[@]}" "${wanted[@]}"
  fi
fi

# Each missing locale: named in /etc/locale.gen (so that a later locale-gen keeps it) and
# generated beside the machine's other locales.
if [ ${#missing_locales[@]} -gt 0 ]; then
  echo "Generating the locales: ${missing_locales[*]}"
  for l in "${missing_locales[@]}"; do
    line="$l ${l#*.}"  # as /etc/locale.gen names it: "ja_JP.UTF-8 UTF-8"
    if grep -qE "^#? *${line}\$" /etc/locale.gen 2>/dev/null; then
      "${run[@]}" sed -i -E "s/^# *(${line})\$/\1/" /etc/locale.gen
    else
      echo "$line" | "${run[@]}" tee -a /etc/locale.gen >/dev/null
    fi
  done
  "${run[@]}" locale-gen --keep-existing
fi
