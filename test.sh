#!/usr/bin/env bash
# Installs what is missing, builds everything in build/ and runs the whole
# test suite; the last line is CTest's summary.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build build
cd build
ctest --output-on-failure -j "$(nproc)" --timeout 600
