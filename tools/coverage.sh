#!/usr/bin/env bash
# A coverage report of the test suite, for people to see which paths no test runs. No threshold:
# the report is something to read, not a gate.
#   tools/coverage.sh [build folder] [output folder]
#     (defaults: build-coverage, /tmp/velkora-coverage; the report is OUTPUT/index.html)
# Builds the tree with gcc's --coverage, runs every test, and writes gcovr's HTML report with a
# page per source file (tests, benchmarks, fuzz targets and generated code left out).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-coverage}
out=${2:-/tmp/velkora-coverage}

bash tools/install-deps.sh
if ! command -v gcovr >/dev/null; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends gcovr >/dev/null
fi

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELKORA_BENCHMARKS=OFF \
  "-DCMAKE_CXX_FLAGS=--coverage" "-DCMAKE_C_FLAGS=--coverage" \
  "-DCMAKE_EXE_LINKER_FLAGS=--coverage" "-DCMAKE_SHARED_LINKER_FLAGS=--coverage" \
  "-DCMAKE_MODULE_LINKER_FLAGS=--coverage" >/dev/null
cmake --build "$build" -j "$(nproc)"
find "$build" -name '*.gcda' -delete
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} \
  ctest --test-dir "$build" -j "$(nproc)" --timeout 300 || echo "coverage: some tests failed; the report covers what ran"

mkdir -p "$out"
gcovr --root . --object-directory "$build" \
  --exclude '.*/tests/.*' --exclude '.*/bench/.*' --exclude '.*/fuzz/.*' --exclude "$build/.*" \
  --gcov-ignore-parse-errors --html-details "$out/index.html" --print-summary
echo "coverage: report in $out/index.html"
