#!/bin/sh
# SPDX-License-Identifier: Zlib
# Runs the demo's window for a fixed number of frames on a virtual X server
# of its own, captures the window with xwd while it holds its last frame,
# and compares the capture with the demo's own render of that frame.
#   window_test.sh XVFB DEMO WINDOW_CHECK OUTPUT_DIR
set -eu
xvfb=$1
demo=$2
check=$3
out=$4
frames=90

# The server picks a free display itself and writes its number once it
# takes connections (-displayfd), so runs beside other X servers never race
# for a display number.
displayfile="$out/xvfb-display"
rm -f "$displayfile"
"$xvfb" -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$displayfile" 2>"$out/xvfb.log" &
xpid=$!
pid=""
trap 'kill $pid "$xpid" 2>/dev/null || true' EXIT
waited=0
while [ ! -s "$displayfile" ]; do
  if ! kill -0 "$xpid" 2>/dev/null || [ "$waited" -ge 300 ]; then
    echo "window_test: the virtual X server did not start (see $out/xvfb.log)" >&2
    exit 1
  fi
  sleep 0.1
  waited=$((waited + 1))
done
DISPLAY=":$(head -n 1 "$displayfile")"
export DISPLAY
# On a loaded machine the first connections can still be refused just after
# the number is written: wait until the server answers one.
waited=0
until xwd -root -silent -out /dev/null 2>/dev/null; do
  if ! kill -0 "$xpid" 2>/dev/null || [ "$waited" -ge 300 ]; then
    echo "window_test: the virtual X server takes no connections (see $out/xvfb.log)" >&2
    exit 1
  fi
  sleep 0.1
  waited=$((waited + 1))
done

render="$out/window-render.png"
capture="$out/window.xwd"
shot="$out/window-screenshot.png"
rm -f "$render" "$capture" "$shot" "$shot.diff.png"

# A loaded machine has been seen to refuse the demo's first connection
# now and then although the server answered just before: a demo that could
# not open its window is started again, up to three times.
attempt=1
demolog="$out/window-demo.log"
while :; do
  "$demo" --no-gallery --frames "$frames" --snapshot "$render" 2>"$demolog" &
  pid=$!
  # The render appears (renamed into place) once the last frame is on screen.
  waited=0
  while [ ! -f "$render" ]; do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid" || true
      pid=""
      break
    fi
    if [ "$waited" -ge 600 ]; then
      echo "window_test: no render after 60 s" >&2
      exit 1
    fi
    sleep 0.1
    waited=$((waited + 1))
  done
  [ -f "$render" ] && break
  cat "$demolog" >&2
  if [ "$attempt" -ge 3 ] || ! grep -q "cannot open a window" "$demolog"; then
    echo "window_test: the demo ended before writing $render" >&2
    tail -n 20 "$out/xvfb.log" >&2 || true
    exit 1
  fi
  attempt=$((attempt + 1))
  sleep 1
done

xwd -silent -name "Pelgra demo" -out "$capture"
# SDL turns SIGTERM into a quit event: the demo closes its window and ends
# normally, so any other exit status is a failure of its own.
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=""
if [ "$status" -ne 0 ]; then
  echo "window_test: the demo exited with status $status" >&2
  exit 1
fi

"$check" "$capture" "$render" "$shot"
