#!/usr/bin/env bash
# Pictures of the report after a full read of the virtual meter, on a virtual display (Xvfb),
# into a folder outside the repository: the main window with the report preview, the preview
# alone, page 1 drawn by the renderer, and every page of the PDF export.
#   velkora/reportwindows/screenshots/screenshots.sh [build folder] [output folder]
set -euo pipefail
cd "$(dirname "$0")/../../.."
build=${1:-build}
out=${2:-/tmp/velkora-report-screenshots}
cmake --build "$build" -j2 --target velkora-report-screenshots velkora
xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$build/velkora/reportwindows/screenshots/velkora-report-screenshots" "$build/home" "$out"
pdftoppm -r 96 -png "$out/report.pdf" "$out/report-pdf"
ls "$out"
