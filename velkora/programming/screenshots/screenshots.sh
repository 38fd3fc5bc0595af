#!/usr/bin/env bash
# Pictures of programming a meter against the virtual meter, on a virtual display of 1366x768
# with a window manager (Xvfb and openbox), into a folder outside the repository.
#   velkora/programming/screenshots/screenshots.sh [build folder] [output folder] [display]
set -euo pipefail
cd "$(dirname "$0")/../../.."
build=${1:-build}
out=${2:-/tmp/velkora-progform-shots}
display=${3:-:95}
cmake --build "$build" -j2 --target velkora-program-screenshots velkora velkora_layouts \
  velkora_descriptions tlecheck tlecmbox tlemsked tletimdt tlelab tlelist tleshp tlegrf tleseson tlexday \
  tlegroup tlechgr Ident WaitBox
Xvfb "$display" -screen 0 1366x768x24 -nolisten tcp &
xvfb=$!
wm=
trap 'kill $wm $xvfb 2>/dev/null || true' EXIT
sleep 1
DISPLAY=$display openbox &
wm=$!
sleep 1
DISPLAY=$display "$build/velkora/programming/screenshots/velkora-program-screenshots" \
  "$build/home" "$out"
