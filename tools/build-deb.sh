#!/usr/bin/env bash
# Builds the Debian package velkora_<version>_<arch>.deb: only what an installation holds (no
# tests), then CPack. Prints the package's path.
#   tools/build-deb.sh [build folder]      (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

bash tools/install-deps.sh
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j "$(nproc)" --target velkora_distribution >/dev/null
(cd "$build" && cpack -G DEB >/dev/null)
ls "$PWD/$build"/velkora_*.deb
