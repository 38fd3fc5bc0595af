#!/usr/bin/env bash
# Pictures of the exchange's windows after real exchanges with the virtual meter, on a virtual
# display (Xvfb), into a folder outside the repository; then a full read (F5) on a 1366x768
# display with a window manager (openbox): progress mid-read, the report at page width, the save
# dialog, the monitor after the read, a read cancelled (folder f5).
#   velkora/exchange/screenshots/screenshots.sh [build folder] [output folder]
# The F5 series uses display :95 (another with VELKORA_SHOT_DISPLAY=N).
set -euo pipefail
cd "$(dirname "$0")/../../.."
build=${1:-build}
out=${2:-/tmp/velkora-exchange-screenshots}
cmake --build "$build" -j2 --target velkora-exchange-screenshots velkora-f5-screenshots velkora \
  velkora_descriptions velkora_layouts tlelab tlelist tleshp
xvfb-run -a -s "-screen 0 1280x900x24" \
  "$build/velkora/exchange/screenshots/velkora-exchange-screenshots" "$build/home" "$out"

n=${VELKORA_SHOT_DISPLAY:-95}
Xvfb ":$n" -screen 0 1366x768x24 -nolisten tcp &
xvfb=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
DISPLAY=":$n" openbox &
wm=$!
sleep 1
status=0
DISPLAY=":$n" "$build/velkora/exchange/screenshots/velkora-f5-screenshots" "$build/home" \
  "$out/f5" || status=$?
kill "$wm" "$xvfb" 2>/dev/null || true
wait "$wm" "$xvfb" 2>/dev/null || true
exit "$status"
