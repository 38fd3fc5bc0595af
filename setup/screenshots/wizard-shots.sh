#!/usr/bin/env bash
# Pictures of every page of the installation wizard at 1366x768 on a virtual display with a
# window manager, driven with the keyboard as a user would; the wizard installs into a
# throw-away home. Also the exit dialog, the folder dialog and the uninstaller's question.
#   setup/screenshots/wizard-shots.sh [build folder] [output folder]
# (defaults: build, /tmp/velkora-setup-shots). Needs xvfb, openbox, xdotool, imagemagick.
# Run as root, the wizard runs as the user nobody, so it shows (and installs into) a user's
# places, not /opt.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
out=${2:-/tmp/velkora-setup-shots}
setup="$PWD/$build/setup/velkora-setup"
[ -x "$setup" ] || cmake --build "$build" --target velkora-setup >/dev/null
mkdir -p "$out"

display=:97
work=$(mktemp -d /tmp/velkora-shots.XXXXXX)
Xvfb $display -ac -screen 0 1366x768x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $openbox $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
export DISPLAY=$display
sleep 1
openbox >/dev/null 2>&1 &
openbox=$!
sleep 1

export HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share"
export VELKORA_SETTINGS="$work/settings" VELKORA_MACHINE_SETTINGS="$work/machine"
mkdir -p "$HOME" "$XDG_DATA_HOME/applications/Офис" "$XDG_DATA_HOME/applications/Игры"
chmod -R a+rwX "$work"
as_user=()
[ "$(id -u)" -eq 0 ] && as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)

shot() { sleep "${2:-0.8}"; import -window root "$out/$1.png"; echo "$out/$1.png"; }
key() { xdotool key --clearmodifiers "$@"; }

"${as_user[@]}" "$setup" &
wizard=$!
shot 1-welcome 2.5
key Return; shot 2-information
key Return; shot 3-folder
key Escape; shot 3a-exit-dialog
key Return; sleep 0.5                         # "Продолжить"
# "Обзор..." at the right of the folder group.
page=$(xdotool search --name "^Путь установки программы" | head -1)
xdotool windowactivate --sync "$page" mousemove --window "$page" 477 126 click 1
shot 3b-folder-dialog 1.5
key Escape; sleep 0.5
xdotool windowactivate --sync "$page"
key Return; shot 4-group
key Return; shot 5-summary
key Return; shot 6-copying 0.3
shot 6b-copying 1.1
shot 7-finish 3
key Return
wait $wizard || true

# The uninstaller of the installation just made: its question.
"${as_user[@]}" "$HOME/.local/opt/ORBELIN/Velkora 2.1.0.0/velkora-uninstall" &
uninstall=$!
shot 8-uninstall-question 2
key Return; shot 9-uninstall-done 1.5
key Return
wait $uninstall || true
