#!/usr/bin/env bash
# The package test: builds the Debian package from the build folder, unpacks it into a
# scratch folder and checks what a user would get from it:
#   - the file list is exactly what the install rules promise (build/packaging/expected-files.txt),
#     with programs executable and every data file reachable from the pack's folder;
#   - every library that a program or module of the package links is in a package that
#     the package depends on;
#   - the menu entries pass desktop-file-validate and name the program's start command
#     and icon; the metainfo passes appstreamcli validate and launches exactly the
#     entries; lintian reports no error; `man` finds the manual page for every command;
#   - every program, started by its command from the unpacked tree with no screen,
#     runs in the pack's folder and creates its main window without an error box,
#     with Qt's Japanese texts loaded under a Japanese locale and not under another.
#
#   packaging/test_package.sh <build folder> [cpack]
set -uo pipefail

build=$(cd "${1:?usage: $0 <build folder> [cpack]}" && pwd)
cpack=${2:-cpack}
expected_list=$build/packaging/expected-files.txt
# The pack's programs as their folders declare them, the launcher first.
games=$build/games.json

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
section() { echo; echo "== $*"; }

for tool in "$cpack" dpkg-deb dpkg-query readelf ldd lintian desktop-file-validate appstreamcli man jq; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/setup.sh test installs it)"; exit 1; }
done
[ -f "$expected_list" ] && [ -f "$games" ] || { echo "FAIL: configure and build $build first"; exit 1; }
mapfile -t programs < <(jq -r '.programs[].program' "$games")

scratch=$(mktemp -d "${TMPDIR:-/tmp}/hororo-package-test.XXXXXX")
started=()
cleanup() {
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done
  rm -rf "$scratch"
}
trap cleanup EXIT

section "Building the package"
if ! (cd "$build" && "$cpack" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1); then
  cat "$scratch/cpack.log"
  echo "FAIL: cpack could not build the package"
  exit 1
fi
debs=("$scratch"/out/hororo_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: cpack made no single hororo_*.deb"; exit 1; }
deb=${debs[0]}
echo "${deb##*/}: $(stat -c %s "$deb") bytes"
root=$scratch/root
dpkg-deb -x "$deb" "$root" || { echo "FAIL: dpkg-deb -x failed"; exit 1; }
usr=$root/usr
pack=$usr/lib/games/hororo

section "File list"
# Kinds: x an executable file, l a link to a file within the package, f a plain file.
(cd "$usr" && find . \( -type f -o -type l \) -printf '%P\n' | sort) >"$scratch/actual"
cut -d' ' -f2- "$expected_list" | sort >"$scratch/expected"
if ! diff -u "$scratch/expected" "$scratch/actual" >"$scratch/list.diff"; then
  fail "the package's files differ from the install rules' list (- missing, + unexpected):"
  grep '^[-+][^-+]' "$scratch/list.diff"
fi
while read -r kind path; do
  file=$usr/$path
  case $kind in
    x) [ -f "$file" ] && [ ! -L "$file" ] && [ -x "$file" ] || fail "$path is not an executable file" ;;
    f) [ -f "$file" ] && [ ! -L "$file" ] && [ -s "$file" ] || fail "$path is not a plain, non-empty file" ;;
    l)
      target=$(readlink -f "$file")
      [ -L "$file" ] && [[ $target == "$root"/* ]] && [ -f "$target" ] || fail "$path is not a link to a file in the package"
      ;;
  esac
done <"$expected_list"
echo "$(wc -l <"$scratch/actual") files and links checked"

section "Dependencies"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# Package names in Depends, alternatives included, without versions.
declare -A depended
for name in $(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*//; s/[[:space:]]//g'); do depended[$name]=1; done
elf_files=()
while IFS= read -r -d '' file; do
  head -c 4 "$file" | grep -q 'ELF' || continue
  rel=${file#"$usr"/}
  elf_files+=("$rel")
  while read -r soname; do
    path=$(ldd "$file" | awk -v lib="$soname" '$1 == lib && $2 == "=>" { print $3 }')
    [ -n "$path" ] && [ "$path" != "not" ] || { fail "$rel needs $soname, which is not found"; continue; }
    # "pkg:arch, pkg2:arch: /path" lines; diversions are not owners.
    owners=$(dpkg-query -S "*/$soname" 2>/dev/null | grep -v '^diversion' | sed 's/: \/.*//' | tr ',' '\n' |
      sed 's/:.*//; s/[[:space:]]//g' | sort -u)
    ok=
    for owner in $owners; do [ -n "${depended[$owner]:-}" ] && ok=1; done
    [ -n "$ok" ] || fail "$rel needs $soname (from ${owners:-no package}), which Depends does not name"
  done < <(readelf -d "$file" | sed -n 's/.*(NEEDED).*\[\(.*\)\].*/\1/p')
done < <(find "$usr" -type f -print0)
# The programs and the modules they load are the package's binaries, and all of them
# were checked.
expected_elf=$(sed -n 's:^x \(lib/games/hororo/.*\):\1:p; s:^f \(lib/games/hororo/.*\.so\)$:\1:p' "$expected_list" | sort)
actual_elf=$(printf '%s\n' "${elf_files[@]}" | sort)
[ "$actual_elf" = "$expected_elf" ] || fail "the package's binaries are [$actual_elf], expected [$expected_elf]"
echo "${#elf_files[@]} binaries checked: ${elf_files[*]}"

section "Menu entries"
entry_value() { sed -n "s/^$2=//p" "$1" | head -n 1; }
for program in "${programs[@]}"; do
  entry=$usr/share/applications/$program.desktop
  [ -f "$entry" ] || { fail "no menu entry for $program"; continue; }
  out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate rejects $program.desktop"
  grep -E 'error|warning' <<<"$out" && fail "desktop-file-validate complains about $program.desktop"
  [ "$(entry_value "$entry" Exec)" = "$program" ] && [ -x "$usr/games/$program" ] ||
    fail "$program.desktop does not start the command $program of the package"
  [ "$(entry_value "$entry" Icon)" = "$program" ] && [ -f "$usr/share/icons/hicolor/48x48/apps/$program.png" ] ||
    fail "$program.desktop does not name the icon $program of the package"
  for key in 'Name\[ja\]' 'Comment' 'Comment\[ja\]'; do
    [ -n "$(entry_value "$entry" "$key")" ] || fail "$program.desktop has no $key"
  done
  categories=$(entry_value "$entry" Categories)
  [[ $categories == Education\;Game\;KidsGame\;?* ]] || fail "$program.desktop: Categories=$categories"
  echo "$program.desktop: $(entry_value "$entry" 'Name\[ja\]') — $categories"
done

section "AppStream metainfo"
metainfo=("$usr"/share/metainfo/*.metainfo.xml)
if [ ${#metainfo[@]} -ne 1 ] || [ ! -f "${metainfo[0]}" ]; then
  fail "expected one metainfo file"
else
  appstreamcli validate --no-net "${metainfo[0]}" || fail "appstreamcli validate rejects ${metainfo[0]##*/}"
  appstreamcli validate-tree --no-net "$root" || fail "appstreamcli validate-tree rejects the unpacked tree"
  launchables=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "${metainfo[0]}" | sort)
  entries=$(cd "$usr/share/applications" && ls -- *.desktop | sort)
  [ "$launchables" = "$entries" ] || fail "the metainfo launches [$launchables], the package has [$entries]"
fi

section "Manual page"
for program in "${programs[@]}"; do
  man -M "$usr/share/man" -w "$program" >/dev/null 2>&1 || fail "man finds no page for $program"
done
page=$(LC_ALL=C.UTF-8 MANWIDTH=100 man -M "$usr/share/man" hororo 2>"$scratch/man.err")
[ -s "$scratch/man.err" ] && { cat "$scratch/man.err"; fail "man reports problems in hororo(6)"; }
for program in "${programs[@]}"; do grep -qw "$program" <<<"$page" || fail "hororo(6) does not describe $program"; done
grep -q '/usr/lib/games/hororo' <<<"$page" && grep -q '/usr/share/games/hororo' <<<"$page" ||
  fail "hororo(6) does not say where the programs and data files live"

section "lintian"
lintian --fail-on error "$deb" >"$scratch/lintian.log" 2>&1 || fail "lintian reports errors"
grep -v 'running with root privileges' "$scratch/lintian.log"

section "Starting every program from the unpacked tree"
export QT_QPA_PLATFORM=offscreen
# Qt logs each top-level window it paints: the first one is the main window.
export QT_LOGGING_RULES="qt.widgets.painting=true"
export XDG_RUNTIME_DIR=$scratch/runtime
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
# start <program> <LANG> <label>: runs the start command until the main window is
# painted and 2 s more (the games start their music by then), checks the working
# folder, that no error box came up, and whether Qt's Japanese texts are loaded.
start() {
  local program=$1 lang=$2 log=$scratch/$program.$3.log pid main=
  env -u LC_ALL -u LC_MESSAGES -u LC_NUMERIC -u LANGUAGE LANG="$lang" "$usr/games/$program" >"$log" 2>&1 &
  pid=$!
  started+=("$pid")
  for _ in $(seq 300); do
    main=$(sed -n 's/.*of top level \([A-Za-z_:0-9]*\).*/\1/p' "$log" | head -n 1)
    [ -n "$main" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$main" ] && sleep 2
  local alive=1 cwd= maps=
  if kill -0 "$pid" 2>/dev/null; then
    cwd=$(readlink "/proc/$pid/cwd")
    maps=$(cat "/proc/$pid/maps" 2>/dev/null)
  else
    alive=
  fi
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  if [ -z "$main" ]; then
    fail "$program ($lang) painted no window within 30 s"; sed 's/^/    /' "$log" | grep -v 'qt.widgets.painting' | tail -n 20
    return
  fi
  [ -n "$alive" ] || { fail "$program ($lang) ended on its own after its window came up"; return; }
  case $main in QMessageBox | QDialog | QErrorMessage) fail "$program ($lang) opened with a $main, not its main window" ;; esac
  grep -q 'of top level QMessageBox' "$log" && fail "$program ($lang) showed a message box at start"
  [ "$cwd" = "$pack" ] || fail "$program ($lang) runs in $cwd, not in the pack's folder"
  local japanese=no
  grep -q 'qtbase_ja\.qm' <<<"$maps" && japanese=yes
  case $lang in
    ja_*) [ $japanese = yes ] || fail "$program ($lang) did not load Qt's Japanese texts" ;;
    *) [ $japanese = no ] || fail "$program ($lang) loaded Qt's Japanese texts under another locale" ;;
  esac
  local sound=no
  grep -q 'hororo_audio' <<<"$maps" && sound=loaded
  echo "$program ($lang): main window $main, working folder ok, Japanese Qt texts $japanese, sound module $sound"
}
for program in "${programs[@]}"; do start "$program" ja_JP.UTF-8 ja; done
start "${programs[0]}" C.UTF-8 c

echo
if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "The package passed every check"
