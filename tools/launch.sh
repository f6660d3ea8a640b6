#!/usr/bin/env bash
# Starts a built or installed Kestrova. With no weather key configured it first starts the
# sample services on 127.0.0.1 and points the application at them.
#   tools/launch.sh [build folder]         (from the repository, as the run command does)
# The installed `kestrova` command sets KESTROVA_APP, KESTROVA_SAMPLE_SERVICES and
# KESTROVA_SAMPLE_NMEA to the installed files and runs this script.
set -euo pipefail
if [ -n "${KESTROVA_APP:-}" ]; then
  build=""  # installed: every argument is the application's
else
  build=${1:-build}
  set --
fi
app=${KESTROVA_APP:-$build/Kestrova/Kestrova}
sample_services=${KESTROVA_SAMPLE_SERVICES:-$build/tools/kestrova-sample-services}
sample_nmea=${KESTROVA_SAMPLE_NMEA:-$PWD/tools/sample-services/riyadh.nmea}
keys="${XDG_CONFIG_HOME:-$HOME/.config}/Kestrova/keys.plist"
if [ -z "${KESTROVA_WeatherID:-}" ] && ! grep -qs "<key>WeatherID</key>" "$keys"; then
  portfile=$(mktemp)
  "$sample_services" --port 0 --port-file "$portfile" &
  samples=$!
  trap 'kill $samples 2>/dev/null || true; rm -f "$portfile"' EXIT
  for _ in $(seq 100); do [ -s "$portfile" ] && break; sleep 0.05; done
  port=$(cat "$portfile")
  base="http://127.0.0.1:$port"
  export KESTROVA_SampleData=1
  export KESTROVA_WeatherBaseURL=$base KESTROVA_PrayerBaseURL=$base
  export KESTROVA_PlacesBaseURL=$base KESTROVA_ElevationBaseURL=$base
  # The sample services take any key; these name no real account.
  export KESTROVA_WeatherID=sample KESTROVA_WeatherID2=sample KESTROVA_WeatherID3=sample
  export KESTROVA_WeatherRetryKey=sample KESTROVA_PlacesKey=sample KESTROVA_ElevationKey=sample
  # A fixed position for machines without a location service.
  export KESTROVA_NMEASource=${KESTROVA_NMEASource:-$sample_nmea}
  echo "Kestrova: no weather key configured, showing sample data from $base"
fi
run=("$app" "$@")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  if ! command -v xvfb-run >/dev/null; then
    echo "Kestrova: no display found (set DISPLAY, or install xvfb to run under a virtual X server)" >&2
    exit 1
  fi
  echo "Kestrova: no display found, running under a virtual X server"
  run=(xvfb-run -a -s "-screen 0 1280x1024x24" "${run[@]}")
fi
"${run[@]}"
