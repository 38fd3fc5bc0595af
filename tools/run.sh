#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds Velkora and runs its main job: a full read of a meter.
#   tools/run.sh [DEVICE]   a meter on DEVICE (e.g. /dev/ttyUSB0); none: the virtual meter
set -euo pipefail
cd "$(dirname "$0")/.."
build=build

bash tools/install-deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target meterlink-demo velkora-metersim
exec "$build/home/meterlink-demo" "$@"
