#!/usr/bin/env bash
# Fetches and unpacks a Debian source package (the Qt and chmlib that the Windows and web
# builds compile) into a folder, through apt's own archive and keys but with a private sources
# list and lists folder: the system's apt set-up is never changed.
#
#   scripts/fetch_source.sh <source package> <folder>
#
# The deb-src entries are made from the system's own deb entries (deb822 .sources files
# and one-line .list files alike), so the source comes from the archive apt already uses.
set -euo pipefail
pkg=$1
dest=$2
state=${HORORO_APT_STATE:-${HORORO_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/hororo}/apt}
mkdir -p "$state/lists/partial" "$state/sources.list.d" "$dest"

list=$state/sources.list.d/hororo-src.sources
: >"$list"
for f in /etc/apt/sources.list.d/*.sources; do
  [ -e "$f" ] || continue
  # deb822 stanzas: every stanza of type deb becomes one of type deb-src.
  awk 'BEGIN { RS=""; ORS="\n\n" } /(^|\n)Types:[^\n]*deb([ \n]|$)/ {
         sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f" >>"$list"
done
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -e "$f" ] || continue
  sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >>"$state/sources.list.d/hororo-src.list"
done

opts=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$state/sources.list.d"
      -o "Dir::State::Lists=$state/lists" -o "Dir::Cache=$state/cache" -o "Debug::NoLocking=1" -o "APT::Sandbox::User=root")
mkdir -p "$state/cache/archives/partial"
apt-get "${opts[@]}" update -qq
cd "$dest"
apt-get "${opts[@]}" source -qq --only-source "$pkg"
