#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# CI step: the Release build made by Clang, in build-clang/: the programs
# and the benchmarks (the tests are built by Clang in the sanitized build,
# with the same warnings). Clang's own code for the sieves' vector loops,
# the AVX2 clones that the sanitized builds leave out, then runs in
# kvt-batch: for each method, on a few numbers, its report is the GCC
# build's (build/bin/kvt-batch, made by the steps before), line for line
# but the durations. `./test.sh --clang` runs the whole suite on this build.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ ! -x build/bin/kvt-batch ]]; then
    echo "build/ n'est pas construit : lancer ./test.sh d'abord." >&2
    exit 1
fi
./scripts/deps.sh
./scripts/clang-deps.sh
cmake -S . -B build-clang -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release \
    -DKVT_BUILD_TESTS=OFF > /dev/null
cmake --build build-clang

sieved=(1000000016000000063 621936991825441014845043582499
    4763188788770184770135382741489050259667 781545088224687333767758194503674858217357669)
runs=(
    "--rho 1000000016000000063 8458239761 4028644805931522169"
    "--qs ${sieved[*]}"
    "--siqs ${sieved[*]} 24792716226913165497033530259334256728549433557969"
    "--complet 123456789012345678901234567890 4763188788770184770135382741489050259667"
)
failures=0
for run in "${runs[@]}"; do
    read -ra args <<< "$run"
    if ! gcc_report="$(build/bin/kvt-batch --threads 2 "${args[@]}")" ||
        ! clang_report="$(build-clang/bin/kvt-batch --threads 2 "${args[@]}")"; then
        echo "ÉCHEC : kvt-batch ${args[0]} n'a pas tout factorisé" >&2
        failures=$((failures + 1))
    elif [[ "$(grep -v 'Durée' <<< "$gcc_report")" != "$(grep -v 'Durée' <<< "$clang_report")" ]]; then
        echo "ÉCHEC : kvt-batch ${args[0]} de Clang diffère de celui de GCC :" >&2
        diff <(echo "$gcc_report") <(echo "$clang_report") >&2 || true
        failures=$((failures + 1))
    fi
done
if ((failures > 0)); then
    exit 1
fi
echo "Clang : construit sans avertissement, kvt-batch donne les rapports de GCC (${#runs[@]} méthodes)."
