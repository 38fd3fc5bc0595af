#!/usr/bin/env bash
# Checks the Debian package without installing it: builds it (tools/build-deb.sh), unpacks it
# into a throw-away root with dpkg -x, compares its file list with the expected one, reads the
# virtual meter with the unpacked velkora-cli, and runs lintian (any error fails).
#   tools/check-deb.sh [build folder]      (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

deb=$(bash tools/build-deb.sh "$build" | tail -1)
root=$(mktemp -d /tmp/velkora-deb.XXXXXX)
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"

home=usr/lib/velkora
expected=(
  usr/bin/velkora usr/bin/velkora-cli usr/bin/velkora-metersim
  $home/Velkora $home/velkora-cli $home/velkora-metersim $home/meterlink.so $home/lecontract.so
  $home/System/valfmt.so $home/System/Ident.so $home/System/WaitBox.so
  $home/Components/tlelab.so $home/Components/tlelist.so $home/Components/tleshp.so
  $home/Help/velkora.html $home/Plugin $home/Config/Shema
  usr/share/applications/velkora.desktop usr/share/icons/hicolor/scalable/apps/velkora.svg
  usr/share/doc/velkora/copyright usr/share/doc/velkora/changelog.gz
)
for type in KX220Mv02 KX220Mv03 KX220Mv04 kx410v6_3 kx410v8_4; do
  expected+=("$home/Config/$type.rep" "$home/Config/Ini/$type.ini" "$home/Config/Params/$type.txt")
done
missing=0
for path in "${expected[@]}"; do
  if [ ! -e "$root/$path" ] && [ ! -L "$root/$path" ]; then
    echo "missing in the package: /$path"
    missing=1
  fi
done
[ "$missing" -eq 0 ]

# The unpacked command line reads the virtual meter and builds its report with the unpacked descriptions, layouts and
# meter tables (found beside the program before any other), with settings of its own.
out="$root/out"
mkdir -p "$out"
env -i HOME="$root" PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen VELKORA_SETTINGS="$root/settings" \
  "$root/$home/velkora-cli" read --simulate kx410v6_3 --home "$root/$home" --quiet --no-archive \
  --report "$out/report.pdf" >"$out/list.txt"
grep -q "DATGR" "$out/list.txt" || { echo "velkora-cli: no parameter list"; exit 1; }
[ -s "$out/report.pdf" ] || { echo "velkora-cli: no report"; exit 1; }

if lintian --fail-on error "$deb"; then
  echo "lintian: no error"
else
  echo "lintian reports errors"
  exit 1
fi
echo "$deb: $(find "$root/usr" | wc -l) paths, as expected"
