#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages the build, the run folder and the tests need.
# Does nothing when everything is already there; uses apt-get as root and sudo otherwise.
#
#   scripts/setup.sh            what building and running the pack needs
#   scripts/setup.sh --test     and the private sound server of the tests and benchmarks
set -euo pipefail

# Sound goes to the desktop's sound server (PulseAudio, or PipeWire's PulseAudio
# service) through the PulseAudio client library (libpulse-dev brings it).
packages=(
  g++ clang-14 libfuzzer-14-dev cmake ninja-build make pkg-config
  qt6-base-dev libpulse-dev
  fonts-ipafont-gothic fonts-ipafont-mincho fonts-dejavu-core
  libgtest-dev
  fp-utils libchm-dev
  xvfb xauth x11-utils libx11-dev xdg-utils
  # the Debian package (make package) and its test
  dpkg-dev file lintian desktop-file-utils appstream man-db qt6-translations-l10n
)

# The sound output's tests and the sound benchmark start a sound server of their own
# (pulseaudio, with null sinks), change its default output and record it (pactl and
# parec from pulseaudio-utils). Only for tests and benchmarks, so that building and
# running the pack never adds a sound server to a desktop.
if [ "${1:-}" = --test ]; then
  packages+=(pulseaudio pulseaudio-utils)
elif [ $# -gt 0 ]; then
  echo "usage: $0 [--test]" >&2
  exit 2
fi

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
