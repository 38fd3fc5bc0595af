#!/usr/bin/env bash
# Pictures of the shell's windows on a virtual display, for looking at them (not kept in git).
#   velkora/shell/screenshots/screenshots.sh [build folder] [output folder]
set -euo pipefail
cd "$(dirname "$0")/../../.."
build=${1:-build}
out=${2:-/tmp/velkora-screenshots}
cmake --build "$build" -j2 --target velkora velkora-screenshots Ident WaitBox
mkdir -p "$out"
xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$build/velkora/shell/screenshots/velkora-screenshots" "$PWD/$build/home" "$out"
