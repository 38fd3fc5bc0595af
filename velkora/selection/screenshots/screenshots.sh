#!/usr/bin/env bash
# Pictures of the windows of a selective read on a virtual display (Xvfb, 1366x768, openbox),
# into a folder outside the repository: the selective-read window with a wizard row and its
# context menu, the wizard's steps, and the parameter list with the virtual meter's answers.
#   velkora/selection/screenshots/screenshots.sh [build folder] [output folder]
set -euo pipefail
cd "$(dirname "$0")/../../.."
build=${1:-build}
out=${2:-/tmp/velkora-select-shots}
display=:${VELKORA_SHOT_DISPLAY:-93}
cmake --build "$build" -j2 --target velkora-selection-screenshots NewPar velkora_descriptions
mkdir -p "$out"
Xvfb "$display" -screen 0 1366x768x24 -nolisten tcp &
xvfb=$!
trap 'kill "$xvfb" ${wm:-} 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  xdpyinfo -display "$display" >/dev/null 2>&1 && break
  sleep 0.1
done
DISPLAY=$display openbox &
wm=$!
sleep 1
DISPLAY=$display QT_QPA_PLATFORM=xcb \
  "$build/velkora/selection/screenshots/velkora-selection-screenshots" "$build/home" \
  config/Params/kx410v6_3.txt "$out"
ls "$out"
