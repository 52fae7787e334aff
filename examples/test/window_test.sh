#!/bin/sh
# SPDX-License-Identifier: Zlib
# Runs the demo's window for a fixed number of frames on the current X
# display, captures the window with xwd while it holds its last frame, and
# compares the capture with the demo's own render of that frame.
#   window_test.sh DEMO WINDOW_CHECK OUTPUT_DIR
set -eu
demo=$1
check=$2
out=$3
frames=90

render="$out/window-render.png"
capture="$out/window.xwd"
shot="$out/window-screenshot.png"
rm -f "$render" "$capture" "$shot" "$shot.diff.png"

"$demo" --no-gallery --frames "$frames" --snapshot "$render" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

# The render appears (renamed into place) once the last frame is on screen.
waited=0
while [ ! -f "$render" ]; do
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "window_test: the demo ended before writing $render" >&2
    wait "$pid" || true
    exit 1
  fi
  if [ "$waited" -ge 600 ]; then
    echo "window_test: no render after 60 s" >&2
    exit 1
  fi
  sleep 0.1
  waited=$((waited + 1))
done

xwd -silent -name "Pelgra demo" -out "$capture"
# SDL turns SIGTERM into a quit event: the demo closes its window and ends
# normally, so any other exit status is a failure of its own.
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
trap - EXIT
if [ "$status" -ne 0 ]; then
  echo "window_test: the demo exited with status $status" >&2
  exit 1
fi

"$check" "$capture" "$render" "$shot"
