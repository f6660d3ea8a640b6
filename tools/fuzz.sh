#!/usr/bin/env bash
# Runs every libFuzzer target for the given number of seconds (default 300 each), seeded from
# the committed corpus under tests/fuzz/corpus and the test fixtures.
#   bash tools/fuzz.sh [seconds] [build folder]
# The build folder is the clang sanitizer build (configured here when it does not exist
# yet). New inputs a run finds are kept in <build>/fuzz-corpus, crash inputs in
# <build>/fuzz-crashes; copy a crash input to tests/fuzz/regressions/<target>/ and the
# ordinary suite replays it from then on. Ends non-zero when a target crashed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
build=${2:-build-fuzz}
jobs=$(nproc)

if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DKESTROVA_WERROR=ON \
    -DKESTROVA_SANITIZE=ON -DKESTROVA_FUZZ=ON -DKESTROVA_BENCHMARKS=OFF >/dev/null
fi
cmake --build "$build" -j"$jobs" --target fuzz_property_list fuzz_reminder_store fuzz_weather_answers \
  fuzz_weather_rows

# Where the fixtures of each target's kind live.
declare -A seeds=(
  [property_list]=tests/fixtures/plist
  [reminder_store]=
  [weather_answers]=tests/fixtures/models
  [weather_rows]=tests/fixtures/models
)
# The longest input of each target: the answers one holds tens of thousands of tiny list
# items (10 000 days of 26 bytes), as an answer under the size limit can.
declare -A max_len=(
  [property_list]=65536
  [reminder_store]=65536
  [weather_answers]=262144
  [weather_rows]=262144
)
# Options of one target. The answers one reuses its cells, which keep measures, icons and the
# last rows, so an input often ends holding more than it started with; libFuzzer ran each such
# input again under a leak check of the whole heap, which halved the speed (83 against 147
# runs a second). The per-input check is off there; the leak check at the end of the run stays.
declare -A options=(
  [property_list]=
  [reminder_store]=
  [weather_answers]="-detect_leaks=0"
  [weather_rows]=
)
# A small quarantine keeps the resident size flat; freed memory still waits there before reuse.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:quarantine_size_mb=32}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/fuzz/lsan-qt.supp:print_suppressions=0}
failed=0
for target in property_list reminder_store weather_answers weather_rows; do
  corpus=$build/fuzz-corpus/$target
  crashes=$build/fuzz-crashes/$target
  mkdir -p "$corpus" "$crashes"
  log=$build/fuzz-$target.log
  set +e
  "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
    -max_len="${max_len[$target]}" -artifact_prefix="$crashes/" -print_final_stats=1 \
    ${options[$target]} "$corpus" "tests/fuzz/corpus/$target" ${seeds[$target]} >"$log" 2>&1
  status=$?
  set -e
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  rss=$(sed -n 's/^stat::peak_rss_mb: *//p' "$log" | tail -1)
  cov=$( (grep -E '^#[0-9]+' "$log" || true) | tail -1 | sed -n 's/.*cov: \([0-9]*\).*/\1/p')
  if [ "$status" -eq 0 ]; then
    echo "fuzz_$target: ${runs:-?} executions in ${seconds} s (${speed:-?}/s, ${cov:-?} edges, peak ${rss:-?} MB), nothing found"
  else
    failed=1
    echo "fuzz_$target: FOUND a failure after ${runs:-?} executions (exit $status); input in $crashes/"
    grep -E "ERROR|SUMMARY|check failed|runtime error" "$log" | head -5 || true
  fi
done
exit "$failed"
