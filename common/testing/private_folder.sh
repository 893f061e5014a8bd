# shellcheck shell=bash
# A test's private folder for the processes it starts, for the scripts that ctest runs
# tests with (sourced):
#
#   private_folder <name> [<signal>]    makes $folder (mode 700) under TMPDIR
#   run_and_end <command>...            runs the command, then ends the folder and exits
#                                       with the command's status
#
# Every process the test starts writes its id into a <what>.pid file in the folder. At the
# end each of them is sent the signal (TERM unless given) and the folder is removed; should
# the script itself be killed (a ctest time-out), a watcher started with the folder still
# does it.

private_folder() {
  folder=$(mktemp -d "${TMPDIR:-/tmp}/hororo-$1-XXXXXX") || exit 1
  chmod 700 "$folder"
  private_folder_signal=${2:-TERM}
  (
    trap '' HUP INT TERM
    while kill -0 $$ 2>/dev/null; do sleep 1; done
    end_private_folder
  ) </dev/null >/dev/null 2>&1 &
  private_folder_watcher=$!
}

end_private_folder() {
  local f
  for f in "$folder"/*.pid; do
    [ -e "$f" ] && kill -s "$private_folder_signal" "$(cat "$f")" 2>/dev/null
  done
  rm -rf "$folder"
}

run_and_end() {
  "$@"
  local status=$?
  kill "$private_folder_watcher" 2>/dev/null
  end_private_folder
  exit $status
}
