#!/usr/bin/env bash
# Installs the Debian packages Velkora builds, tests and runs with. Idempotent: quiet and quick
# when everything is already there.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config file
  qt6-base-dev qt6-serialport-dev
  libtomcrypt-dev
  libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
  fonts-liberation2 fonts-dejavu-core
  socat xvfb xauth imagemagick poppler-utils openbox xdotool
  qt6-translations-l10n dpkg-dev lintian qt6-charts-dev libqt6opengl6-dev
  libqt6sql6-sqlite libqt6sql6-psql postgresql
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
