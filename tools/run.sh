#!/usr/bin/env bash
# Installs what is missing, builds Kestrova and starts it. Without weather keys in
# ~/.config/Kestrova/keys.plist or the environment it runs on the bundled sample services.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKESTROVA_TESTS=OFF -DKESTROVA_BENCHMARKS=OFF >/dev/null
cmake --build build -j"$(nproc)" --target Kestrova kestrova-sample-services
exec bash tools/launch.sh build
