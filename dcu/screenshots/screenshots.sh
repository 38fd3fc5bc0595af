#!/usr/bin/env bash
# Pictures of the plug-ins DCU and Graph in the program, against the virtual collector DCU4100,
# on a virtual display (Xvfb with openbox, 1366x768), into a folder outside the repository.
#   dcu/screenshots/screenshots.sh [build folder] [output folder] [display number]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
out=${2:-/tmp/velkora-plugin-shots}
display=${3:-93}
cmake --build "$build" -j2 --target velkora-dcu-screenshots velkora DCU Graph WaitBox
mkdir -p "$out"
Xvfb ":$display" -screen 0 1366x768x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $openbox $xvfb 2>/dev/null || true' EXIT
sleep 1
DISPLAY=":$display" openbox >/dev/null 2>&1 &
openbox=$!
sleep 1
DISPLAY=":$display" "$build/dcu/screenshots/velkora-dcu-screenshots" "$build/home" "$out"
