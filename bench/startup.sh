#!/usr/bin/env bash
# Start-up measurement, run by hand (never by CI). Starts a Release build of Kestrova against
# the sample services on 127.0.0.1 with a fresh profile under Xvfb, N rounds, interleaved with
# a bare Qt Widgets window of the same size and, when installed, meteo-qt. Prints, per
# program, the median, the worst round and the range of exec -> window mapped and (Kestrova)
# exec -> forecast painted, CPU time and resident memory 5 s after, and the medians of the
# per-round ratios.
# Then the open window's idle cost, at the top of its screen: CPU (utime+stime, as a
# percentage of one core) and context switches a second over IDLE_SECONDS from 5 s after
# the forecast was painted (the bare window's from 5 s after it mapped); and, the window
# then unmapped as a minimized one is, the CPU ticks and switches over HIDDEN_SECONDS.
#
#   bash bench/startup.sh [ROUNDS] [BUILD_DIR] [BASELINE_BUILD_DIR]   (defaults: 10, build-release)
#
# Environment: IDLE_SECONDS (default 20), HIDDEN_SECONDS (default 20), 0 to leave either out;
# CORES, a taskset list (e.g. 2-7) to run the programs on.
#
# With a baseline build (another checkout's Release build, e.g. the last release), each round
# also starts that one, so that a change is measured against it in the same rounds.
#
# Build first:  cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release && cmake --build build-release
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-10}
build=${2:-build-release}
baseline=${3:-}
idle=${IDLE_SECONDS:-20}
hidden=${HIDDEN_SECONDS:-20}
pin=()
[ -n "${CORES:-}" ] && pin=(taskset -c "$CORES")
app="$build/Kestrova/Kestrova"
base_app=""
if [ -n "$baseline" ]; then
  base_app="$baseline/Kestrova/Kestrova"
  [ -x "$base_app" ] || { echo "startup.sh: $base_app is missing; build $baseline first" >&2; exit 2; }
fi
samples="$build/tools/kestrova-sample-services"
for f in "$app" "$samples"; do
  [ -x "$f" ] || { echo "startup.sh: $f is missing; build $build first" >&2; exit 2; }
done
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# The helpers: the watcher and the ten-line bare window.
cc -O2 -o "$work/startwatch" bench/startup/startwatch.c -lxcb
watch=("${pin[@]}" "$work/startwatch" --idle "$idle" --hidden "$hidden")
g++ -O2 -fPIC -std=c++17 -o "$work/bare_window" bench/startup/bare_window.cpp \
  $(pkg-config --cflags --libs Qt6Widgets)

# One X server for all rounds, and the sample services on a free loopback port.
display=":$((90 + RANDOM % 400))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
"$samples" --port 0 --port-file "$work/port" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.05; done
base="http://127.0.0.1:$(cat "$work/port")"

kestrova_env=(
  KESTROVA_SampleData=1 KESTROVA_WeatherBaseURL=$base KESTROVA_PrayerBaseURL=$base
  KESTROVA_PlacesBaseURL=$base KESTROVA_ElevationBaseURL=$base
  KESTROVA_WeatherID=sample KESTROVA_WeatherID2=sample KESTROVA_WeatherID3=sample
  KESTROVA_WeatherRetryKey=sample KESTROVA_PlacesKey=sample KESTROVA_ElevationKey=sample
  KESTROVA_NMEASource=$PWD/tools/sample-services/riyadh.nmea
  QT_LOGGING_RULES=kestrova.startup.debug=true
)
have_meteo=0
command -v meteo-qt >/dev/null && have_meteo=1

# Runs one program with a fresh home and prints the watcher's line.
run() {
  local home="$work/home.$RANDOM$RANDOM"
  mkdir -p "$home"
  env HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
    XDG_DATA_HOME="$home/data" XDG_STATE_HOME="$home/state" "$@"
  rm -rf "$home"
}

: >"$work/results"
for r in $(seq "$rounds"); do
  bare=$(run "${watch[@]}" -- "$work/bare_window" || true)
  kes=$(run env "${kestrova_env[@]}" "${watch[@]}" --line "first rows painted" -- "$app" || true)
  old=""
  [ -n "$base_app" ] && old=$(run env "${kestrova_env[@]}" "${watch[@]}" --line "first rows painted" -- "$base_app" || true)
  meteo=""
  # meteo-qt lives in the system tray: with a fresh profile and no network it may map no
  # window at all, and then counts as absent for that round.
  [ "$have_meteo" = 1 ] && meteo=$(run "$work/startwatch" --timeout 8 -- meteo-qt || true)
  echo "round $r: bare [$bare] kestrova [$kes] baseline [$old] meteo-qt [$meteo]" >&2
  echo "bare $bare kes $kes old $old meteo $meteo" >>"$work/results"
done

python3 - "$work/results" "$have_meteo" "$baseline" <<'PY'
import re, statistics, sys
rows = []
for line in open(sys.argv[1]):
    parts = re.split(r"\b(bare|kes|old|meteo) ", line.strip())
    row = {}
    for name, body in zip(parts[1::2], parts[2::2]):
        row[name] = {k: float(v) for k, v in re.findall(r"(\w+)=(-?[\d.]+)", body)}
    for name in ("bare", "kes", "old", "meteo"):
        row.setdefault(name, {})
        for k in ("map_ms", "line_ms", "cpu_s", "rss_kb", "idle_pct", "wake_s", "main_wake_s", "hidden_ticks", "hidden_main_ticks", "hidden_wake_s"):
            row[name].setdefault(k, -1.0)
    rows.append(row)
# One value a round (negative: none that round). The worst (highest) round is named beside
# the median, so that one outlier among many rounds shows.
def show(label, values, unit, scale=1.0):
    rounds = [(v * scale, n) for n, v in enumerate(values, 1) if v >= 0]
    if not rounds:
        print(f"{label:38s} (none)")
        return
    values = [v for v, _ in rounds]
    worst, at = max(rounds)
    print(f"{label:38s} median {statistics.median(values):8.3f} {unit}  worst {worst:.3f} (round {at})  range {min(values):.3f} .. {worst:.3f}  (n={len(values)})")
print(f"rounds: {len(rows)}")
show("bare Qt window: exec -> mapped", [r["bare"]["map_ms"] for r in rows], "ms")
def kestrova(name, label):
    show(f"{label}: exec -> mapped", [r[name]["map_ms"] for r in rows], "ms")
    show(f"{label}: exec -> forecast painted", [r[name]["line_ms"] for r in rows], "ms")
    show(f"{label}: mapped -> forecast painted", [r[name]["line_ms"] - r[name]["map_ms"] if r[name]["line_ms"] >= 0 and r[name]["map_ms"] >= 0 else -1 for r in rows], "ms")
    show(f"{label}: CPU to 5 s after painted", [r[name]["cpu_s"] for r in rows], "s")
    show(f"{label}: RSS 5 s after painted", [r[name]["rss_kb"] / 1024 if r[name]["rss_kb"] > 0 else -1 for r in rows], "MB")
kestrova("kes", "Kestrova")
if sys.argv[3]:
    kestrova("old", "baseline")
show("bare Qt window: CPU to 5 s after mapped", [r["bare"]["cpu_s"] for r in rows], "s")
def idle(name, label):
    show(f"{label}: idle CPU", [r[name]["idle_pct"] for r in rows], "% of a core")
    show(f"{label}: idle switches (all threads)", [r[name]["wake_s"] for r in rows], "/s")
    show(f"{label}: idle switches (main thread)", [r[name]["main_wake_s"] for r in rows], "/s")
    show(f"{label}: hidden, CPU ticks", [r[name]["hidden_ticks"] for r in rows], "ticks")
    show(f"{label}: hidden, main thread's CPU ticks", [r[name]["hidden_main_ticks"] for r in rows], "ticks")
    show(f"{label}: hidden, switches", [r[name]["hidden_wake_s"] for r in rows], "/s")
idle("bare", "bare Qt window")
idle("kes", "Kestrova")
if sys.argv[3]:
    idle("old", "baseline")
if sys.argv[2] == "1":
    show("meteo-qt: exec -> mapped", [r["meteo"]["map_ms"] for r in rows], "ms")
def ratio(a, b, key):
    return [r[a][key] / r[b][key] if r[a][key] > 0 and r[b][key] > 0 else -1 for r in rows]
show("ratio Kestrova / bare (mapped)", ratio("kes", "bare", "map_ms"), "x")
if sys.argv[3]:
    for key, what in (("map_ms", "mapped"), ("line_ms", "painted")):
        show(f"ratio Kestrova / baseline ({what})", ratio("kes", "old", key), "x")
if sys.argv[2] == "1":
    show("ratio Kestrova / meteo-qt (mapped)", ratio("kes", "meteo", "map_ms"), "x")
PY
