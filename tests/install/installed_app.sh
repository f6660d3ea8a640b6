#!/usr/bin/env bash
# Installs the build into a temporary folder with DESTDIR and starts the installed `kestrova`
# offscreen, from a folder far from the sources: with no key it must start the installed
# sample services, get its first forecast (the elevation answer lands in the settings file),
# and find its strings tables and font (no warning about either).
set -euo pipefail
build=$(readlink -f "$1")
tmp=$(mktemp -d)
group=""
cleanup() {
  [ -n "$group" ] && kill -TERM -- "-$group" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

DESTDIR=$tmp/root cmake --install "$build" --prefix /usr >/dev/null
root=$tmp/root/usr
for f in bin/kestrova libexec/kestrova/Kestrova libexec/kestrova/kestrova-sample-services \
         share/applications/com.kestrova.weather.desktop share/metainfo/com.kestrova.weather.metainfo.xml \
         share/icons/hicolor/scalable/apps/com.kestrova.weather.svg \
         share/icons/hicolor/256x256/apps/com.kestrova.weather.png share/kestrova/riyadh.nmea; do
  [ -e "$root/$f" ] || { echo "not installed: $f"; exit 1; }
done

mkdir -p "$tmp/home" "$tmp/run"
chmod 700 "$tmp/run"
cd "$tmp"
for name in $(env | sed -n 's/^\(KESTROVA_[A-Za-z0-9_]*\)=.*/\1/p'); do unset "$name"; done
export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data XDG_CACHE_HOME=$tmp/cache
export XDG_RUNTIME_DIR=$tmp/run QT_QPA_PLATFORM=offscreen LANGUAGE=ar LANG=C.UTF-8
unset DBUS_SESSION_BUS_ADDRESS DISPLAY WAYLAND_DISPLAY
setsid "$root/bin/kestrova" >"$tmp/out.log" 2>&1 &
group=$!

defaults=$XDG_CONFIG_HOME/Kestrova/defaults.plist
for _ in $(seq 600); do
  if [ -f "$defaults" ] && grep -q "elevations" "$defaults"; then break; fi
  kill -0 "$group" 2>/dev/null || { echo "the installed application stopped:"; cat "$tmp/out.log"; exit 1; }
  sleep 0.1
done
if ! grep -qs "elevations" "$defaults"; then
  echo "no forecast within 60 s:"; cat "$tmp/out.log"; exit 1
fi
grep -q "showing sample data" "$tmp/out.log" || { echo "the sample services did not start:"; cat "$tmp/out.log"; exit 1; }
if grep -E "could not load|no strings table" "$tmp/out.log"; then
  echo "resources missing in the installed application"; exit 1
fi
echo "installed application started and refreshed"
