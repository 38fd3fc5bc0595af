#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds Velkora and starts the program from the staged home,
# logged in as the built-in administrator exactly as after an installation.
#   tools/run.sh [program options]      e.g. --startup-time
# Without a display the program runs on a virtual one (Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
build=build

bash tools/install-deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)"

# The settings the build staged: home folder, built-in administrator, default user.
export VELKORA_SETTINGS="$PWD/$build/settings"
program="$build/home/Velkora"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$program" "$@"
fi
echo "run.sh: no display; Velkora runs on a virtual display (xvfb-run)" >&2
exec xvfb-run -a "$program" "$@"
