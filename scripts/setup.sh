#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages that a make command needs, and no more: building
# and running the pack never adds a fuzzing compiler, the package checkers or a sound
# server to a family's desktop. Does nothing when everything is already there; uses
# apt-get as root and sudo otherwise.
#
#   scripts/setup.sh [need ...]
#
#   build     (the default) building the pack and running it: make build, make run
#   package   and making the Debian package: make package
#   test      and what the tests check with: make test, make fuzz
#   bench     and what the benchmarks measure with: make bench, make bench-sound
#   windows   and the Windows build and its tests under Wine: make windows, make test-windows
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
# pulseaudio-utils).
test=(
  clang-14 libclang-rt-14-dev libfuzzer-14-dev
  "${package[@]}" lintian desktop-file-utils appstream man-db
  pulseaudio pulseaudio-utils
)
# The benchmarks: a private X server for the windows, and the private sound server.
bench=(xvfb xauth x11-utils pulseaudio pulseaudio-utils)
# The Windows build (make windows, make test-windows): the cross compiler, the Qt and
# chmlib sources (apt-get source needs dpkg-dev), the installer tool, Wine to run the
# tests and the installer, and for the installer's test a private X server with a window
# manager, input and screenshots, and the private sound server that Wine plays to.
windows=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix dpkg-dev patch nsis
  wine wine64 fonts-wine
  xvfb xauth x11-utils x11-apps openbox xdotool imagemagick pulseaudio pulseaudio-utils
)

packages=("${build[@]}")
for need in "$@"; do
  case $need in
    build) ;;
    package) packages+=("${package[@]}") ;;
    test) packages+=("${test[@]}") ;;
    bench) packages+=("${bench[@]}") ;;
    windows) packages+=("${windows[@]}") ;;
    *)
      echo "usage: $0 [build|package|test|bench|windows]..." >&2
      exit 2
      ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  run=()
elif command -v sudo >/dev/null 2>&1; then
  run=(sudo)
else
  echo "These packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
"${run[@]}" apt-get update -qq
"${run[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
