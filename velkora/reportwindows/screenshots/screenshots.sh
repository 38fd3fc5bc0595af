#!/usr/bin/env bash
# Pictures of the report after a full read of the virtual meter, on virtual displays (Xvfb) of
# 1366x768 and 1920x1080 with a window manager (openbox), into a folder outside the repository:
# per screen size the main window with the report (page 1, last page, 100 %), the save dialog
# and the find's "не найдено"; page 1 and the last page drawn by the renderer, and every page of
# the PDF export.
#   velkora/reportwindows/screenshots/screenshots.sh [build folder] [output folder]
set -euo pipefail
cd "$(dirname "$0")/../../.."
build=${1:-build}
out=${2:-/tmp/velkora-preview-shots}
cmake --build "$build" -j2 --target velkora-report-screenshots velkora
program="$build/velkora/reportwindows/screenshots/velkora-report-screenshots"

# The first display number from 90 on that no X server holds.
free_display() {
  local n=90
  while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
  echo "$n"
}

for size in 1366x768 1920x1080; do
  n=$(free_display)
  Xvfb ":$n" -screen 0 "${size}x24" -nolisten tcp &
  xvfb=$!
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
  DISPLAY=":$n" openbox &
  wm=$!
  sleep 1
  status=0
  DISPLAY=":$n" "$program" "$build/home" "$out/$size" || status=$?
  kill "$wm" "$xvfb" 2>/dev/null || true
  wait "$wm" "$xvfb" 2>/dev/null || true
  [ "$status" -eq 0 ] || exit "$status"
  pdftoppm -r 96 -png "$out/$size/report.pdf" "$out/$size/report-pdf"
done
ls -R "$out"
