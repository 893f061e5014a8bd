# Sourced by the scripts that need a private X server (bench/startup.sh, bench/sound.sh,
# scripts/screenshot.sh).
#
#   start_xvfb WIDTHxHEIGHTxDEPTH
#
# Starts Xvfb on the first free display from :120 on, exports DISPLAY, and sets
# xvfb_pid for the caller to end it. Returns 2, with a line on standard error, when
# no display is free or the server does not answer (then it is ended here).
start_xvfb() {
  local screen=$1 n
  xvfb_display=
  for n in $(seq 120 199); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then xvfb_display=$n; break; fi
  done
  [ -n "$xvfb_display" ] || { echo "no free X display number" >&2; return 2; }
  Xvfb ":$xvfb_display" -screen 0 "$screen" -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=":$xvfb_display"
  for _ in $(seq 100); do
    xdpyinfo >/dev/null 2>&1 && return 0
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.05
  done
  xdpyinfo >/dev/null 2>&1 && return 0
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
  echo "Xvfb :$xvfb_display did not answer" >&2
  return 2
}
