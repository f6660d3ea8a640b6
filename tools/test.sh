#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and runs the whole
# test suite on the offscreen platform. On CI (CI=true) the suite runs a second time in a
# build with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
jobs=$(nproc)
build=${KESTROVA_TEST_BUILD:-build-tests}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTROVA_WERROR=ON >/dev/null
cmake --build "$build" -j"$jobs"
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" --output-on-failure -j"$jobs"
# The Debian package of this build: validators, contents, dependencies, lintian.
bash tools/package.sh "$build"

if [ "${CI:-}" = "true" ] || [ "${KESTROVA_SANITIZERS:-}" = "1" ]; then
  san=${build}-sanitizers
  cmake -S . -B "$san" -DCMAKE_BUILD_TYPE=Debug -DKESTROVA_WERROR=ON -DKESTROVA_SANITIZE=ON \
        -DKESTROVA_BENCHMARKS=OFF >/dev/null
  cmake --build "$san" -j"$jobs"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    QT_QPA_PLATFORM=offscreen ctest --test-dir "$san" --output-on-failure -j"$jobs"
fi
