#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds Velkora, starts the virtual meter on a pseudo-terminal
# and starts the program from the staged home with that port, logged in as the built-in
# administrator exactly as after an installation, ready for "&все" (F5).
#   tools/run.sh [--port DEVICE] [program options]
#     --port DEVICE   a real meter on DEVICE (/dev/ttyUSB0) instead of the virtual meter
#     e.g. --startup-time (prints the time to the main window and ends)
# Without a display it says so and shows the same full read another way: the main window after
# a full read of the virtual meter as a picture taken on a virtual display (Xvfb), and the read
# itself through the command line (velkora-cli).
set -euo pipefail
cd "$(dirname "$0")/.."
build=build

bash tools/install-deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)"

# The settings the build staged: home folder, built-in administrator, default user. The program
# stores the port given with --port in them.
export VELKORA_SETTINGS="$PWD/$build/settings"
program="$build/home/Velkora"

device=""
args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
  if [ "${args[i]}" = "--port" ] && [ $((i + 1)) -lt ${#args[@]} ]; then
    device=${args[i + 1]}
  fi
done

if [ -z "$device" ]; then
  # The virtual meter, paced like a real line; its path becomes the stored port, so the
  # program does not search the system's ports (a ttyS0 opens but has no meter behind it).
  out="$build/metersim.out"
  : >"$out"
  "$build/home/velkora-metersim" --type kx410v6_3 --pace --log "$build/metersim.log" >"$out" &
  meter=$!
  trap 'kill "$meter" 2>/dev/null || true' EXIT
  for _ in $(seq 100); do
    [ -s "$out" ] && break
    sleep 0.1
  done
  device=$(head -n 1 "$out")
  if [ -z "$device" ]; then
    echo "run.sh: the virtual meter did not start (see $build/metersim.log)" >&2
    exit 1
  fi
  echo "run.sh: virtual meter kx410v6_3 on $device (frame log: $build/metersim.log)"
  args=(--port "$device" "${args[@]}")
fi

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  "$program" "${args[@]}"
  exit
fi

echo "run.sh: no display, so the program's window cannot be shown here." >&2
pictures=/tmp/velkora-run
if [ -z "${meter:-}" ]; then
  echo "run.sh: the read of $device through the command line:" >&2
else
  echo "run.sh: the main window after a full read of the virtual meter, on a virtual display:" >&2
  xvfb-run -a -s "-screen 0 1280x900x24" \
    "$build/velkora/exchange/screenshots/velkora-exchange-screenshots" "$build/home" "$pictures" |
    grep -E 'main-after-read|port-settings' || true
  echo "run.sh: and the same read through the command line:" >&2
fi
"$build/home/velkora-cli" read --port "$device"
