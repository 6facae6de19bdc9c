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
status=0
ctest --output-on-failure -j "$(nproc)" --timeout 600 2>&1 | tee ctest.log || status=$?
# CTest lists the skipped tests after its summary; repeat the summary so
# that it stands last.
summary=$(grep -E '^[0-9]+% tests passed' ctest.log | tail -n 1 || true)
if [[ -n "$summary" ]]; then
    echo
    echo "$summary"
fi
exit "$status"
