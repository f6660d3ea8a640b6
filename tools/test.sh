#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and runs the whole
# test suite on the offscreen platform. On CI (CI=true) the suite runs a second time in a
# build with AddressSanitizer and UndefinedBehaviorSanitizer, which with clang also holds
# the libFuzzer targets; each of them then runs for a short fixed time.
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
  # One sanitizer build holds the suite and the fuzzers: clang with libFuzzer when it is
  # there, else gcc with the suite alone.
  fuzz_probe='extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }'
  if command -v clang++ >/dev/null &&
     echo "$fuzz_probe" | clang++ -x c++ -fsanitize=fuzzer,address,undefined -o /dev/null - 2>/dev/null; then
    san=${build}-sanitizers-clang
    CC=clang CXX=clang++ cmake -S . -B "$san" -DCMAKE_BUILD_TYPE=Debug -DKESTROVA_WERROR=ON \
          -DKESTROVA_SANITIZE=ON -DKESTROVA_FUZZ=ON -DKESTROVA_BENCHMARKS=OFF >/dev/null
    fuzz=1
  else
    echo "No clang with libFuzzer: the sanitizer build runs the suite without the fuzzers"
    san=${build}-sanitizers
    cmake -S . -B "$san" -DCMAKE_BUILD_TYPE=Debug -DKESTROVA_WERROR=ON -DKESTROVA_SANITIZE=ON \
          -DKESTROVA_BENCHMARKS=OFF >/dev/null
    fuzz=0
  fi
  cmake --build "$san" -j"$jobs"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    LSAN_OPTIONS=suppressions=$PWD/tests/fuzz/lsan-qt.supp:print_suppressions=0 \
    QT_QPA_PLATFORM=offscreen ctest --test-dir "$san" --output-on-failure -j"$jobs"
  # A short fixed run of each fuzzer (a minute in all); tools/fuzz.sh <seconds> runs longer.
  if [ "$fuzz" = 1 ]; then
    bash tools/fuzz.sh 20 "$san"
  fi
fi
