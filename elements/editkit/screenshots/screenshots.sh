#!/usr/bin/env bash
# Pictures of the editing elements (tariff schedules, season programs, exceptional days, bit and
# check groups) on two programming pages, and of the time, day, schedule choice and date dialogs,
# on a virtual display with a window manager, into a folder outside the repository.
#   elements/editkit/screenshots/screenshots.sh [build folder] [output folder] [display number]
set -euo pipefail
cd "$(dirname "$0")/../../.."
build=${1:-build}
out=${2:-/tmp/velkora-tariff-shots}
display=${3:-93}
cmake --build "$build" -j2 --target velkora-element-screenshots
mkdir -p "$out"
Xvfb ":$display" -screen 0 1366x768x24 &
xvfb=$!
trap 'kill $openbox $xvfb 2>/dev/null || true' EXIT
sleep 1
DISPLAY=":$display" openbox &
openbox=$!
sleep 1
DISPLAY=":$display" "$build/elements/editkit/screenshots/velkora-element-screenshots" \
  "$build/home" "$out"
ls "$out"
