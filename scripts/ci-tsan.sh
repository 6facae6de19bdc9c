#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# CI step: the sieves' worker threads under ThreadSanitizer. Builds, with
# Clang in build-tsan/, the thread tests of both sieves, the sieve's kvt-batch tests and
# kvt-batch, runs the three test programs and kvt-batch on four numbers with
# four threads; the first race or lock fault stops the program that shows
# it, and the step fails.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
./scripts/clang-deps.sh
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
cmake -S . -B build-tsan -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Sanitize \
    -DKVT_TSAN=ON -DKVT_BUILD_BENCH=OFF > /dev/null
cmake --build build-tsan --target qs_test_qs_threads siqs_test_siqs_threads run_test_kvtbatch_qs kvt-batch

# The 45-digit case of the classic sieve's thread tests takes as long under
# ThreadSanitizer as all its other cases together, through the same code as
# the 40-digit one; the plain and the sanitized suites run it.
declare -A filter=([qs_test_qs_threads]='-*/N781545088224687333767758194503674858217357669')
for test in qs_test_qs_threads siqs_test_siqs_threads run_test_kvtbatch_qs; do
    echo "$test sous ThreadSanitizer :"
    "build-tsan/tests/$test" --gtest_brief=1 --gtest_filter="${filter[$test]:-*}"
done
numbers=(1000000016000000063 621936991825441014845043582499
    29190407884087399342260728601750421 4763188788770184770135382741489050259667)
echo "kvt-batch --qs --threads 4 sous ThreadSanitizer : ${#numbers[@]} nombres"
build-tsan/bin/kvt-batch --qs --threads 4 "${numbers[@]}" > build-tsan/kvt-batch.txt
echo "ThreadSanitizer : aucune course trouvée."
