#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds everything and runs the whole test
# suite; the last line is CTest's summary.
#   ./test.sh             the ordinary build, in build/
#   ./test.sh --sanitize  the same suite built by Clang with AddressSanitizer
#                         and UndefinedBehaviorSanitizer, in build-sanitize/
#   ./test.sh --clang     the ordinary build made by Clang, in build-clang/
# CTEST_PARALLEL_LEVEL, when set, is the number of tests run at once.
set -euo pipefail
cd "$(dirname "$0")"

BUILD_DIR=build
CONFIG=(-DCMAKE_BUILD_TYPE=Release)
DEPS=(./scripts/deps.sh)
case "${1:-}" in
    "") ;;
    --sanitize)
        DEPS+=(./scripts/clang-deps.sh)
        BUILD_DIR=build-sanitize
        CONFIG=(-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Sanitize -DKVT_SANITIZE=ON
            -DKVT_BUILD_BENCH=OFF)
        source scripts/sanitizer-env.sh
        ;;
    --clang)
        DEPS+=(./scripts/clang-deps.sh)
        BUILD_DIR=build-clang
        CONFIG=(-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release -DKVT_BUILD_TESTS=ON)
        ;;
    *)
        echo "Usage : ./test.sh [--sanitize | --clang]" >&2
        exit 2
        ;;
esac

for deps in "${DEPS[@]}"; do
    "$deps"
done
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
cmake -S . -B "$BUILD_DIR" -G Ninja "${CONFIG[@]}" > /dev/null
cmake --build "$BUILD_DIR"
cd "$BUILD_DIR"
status=0
ctest --output-on-failure -j "${CTEST_PARALLEL_LEVEL:-$(nproc)}" --timeout 600 2>&1 | tee ctest.log || status=$?
# CTest lists the skipped tests after its summary; repeat the summary so
# that it stands last.
summary=$(grep -E '^[0-9]+% tests passed' ctest.log | tail -n 1 || true)
if [[ -n "$summary" ]]; then
    echo
    echo "$summary"
fi
exit "$status"
