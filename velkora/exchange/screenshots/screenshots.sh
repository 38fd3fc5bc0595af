#!/usr/bin/env bash
# Pictures of the exchange's windows after real exchanges with the virtual meter, on a virtual
# display (Xvfb), into a folder outside the repository.
#   velkora/exchange/screenshots/screenshots.sh [build folder] [output folder]
set -euo pipefail
cd "$(dirname "$0")/../../.."
build=${1:-build}
out=${2:-/tmp/velkora-exchange-screenshots}
cmake --build "$build" -j2 --target velkora-exchange-screenshots velkora
xvfb-run -a -s "-screen 0 1280x900x24" \
  "$build/velkora/exchange/screenshots/velkora-exchange-screenshots" "$build/home" "$out"
